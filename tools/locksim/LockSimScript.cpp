/*
 * Reads the rule script into an ordered list of Rule values with a parallel list of use counts,
 * and hands out the first matching rule for each request. load replaces both lists, so counts
 * restart on every load. take returns a pointer into m_rules that stays valid until the next load.
 */
#include "LockSimScript.h"

#include <QFile>

QByteArray LockSimScript::unescape(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const char e = in[++i];
        switch (e) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 's':
            out += ' ';
            break;
        case 'x':
            // \x needs two more characters that read as hex, so \x7f gives the byte 0x7F. With
            // \xZ1, the two characters \x are kept literally and Z1 is then read as plain text.
            if (i + 2 < in.size()) {
                bool ok = false;
                const int v = in.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    out += char(v);
                    i += 2;
                    break;
                }
            }
            out += "\\x";
            break;
        default:
            out += e;
            break;
        }
    }
    return out;
}

// When false is returned, rules before the bad line stay loaded, because the lists are cleared
// first and then filled line by line. Lines are trimmed, so CRLF text reads the same, and blank
// lines and lines starting with # are skipped.
bool LockSimScript::load(const QString& text, QString* error) {
    m_rules.clear();
    m_used.clear();
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        Rule rule;
        rule.line = n + 1;
        const QString selector = words[0];
        // A selector without a dot is a protocol alone, since left(-1) returns the whole string.
        // "*" leaves both protocol and kind empty, so it matches any request. Selectors are
        // lowercased, but option keys are matched case-sensitively.
        if (selector != u"*") {
            const qsizetype dot = selector.indexOf(u'.');
            rule.protocol = selector.left(dot).toLower();
            if (dot >= 0) rule.kind = selector.mid(dot + 1).toLower();
        }
        for (int i = 1; i < words.size(); ++i) {
            const QString& w = words[i];
            const qsizetype eq = w.indexOf(u'=');
            const QString key = w.left(eq);
            // A word without '=' has an empty value. "fail" then gives an empty code and "merge"
            // needs none, but a numeric key without a value fails toInt and the line is rejected.
            const QString value = eq < 0 ? QString() : w.mid(eq + 1);
            bool ok = true;
            if (key == u"times")
                rule.times = value.toInt(&ok);
            else if (key == u"reply") {
                rule.hasReply = true;
                rule.reply = unescape(value);
            } else if (key == u"fail") {
                rule.fail = true;
                rule.failCode = value;
            } else if (key == u"delay")
                rule.delayMs = value.toInt(&ok);
            else if (key == u"repeat") {
                rule.repeat = value.toInt(&ok);
                ok = ok && rule.repeat >= 1;
            } else if (key == u"split")
                rule.split = value.toInt(&ok);
            else if (key == u"gap")
                rule.gapMs = value.toInt(&ok);
            else if (key == u"merge")
                rule.merge = true;
            else if (key == u"close")
                rule.close = true;
            else if (key == u"silent")
                rule.silent = true;
            else if (key == u"pause")
                rule.pauseMs = value.toInt(&ok);
            else if (key == u"at")
                rule.pauseAt = value.toInt(&ok);
            else if (key == u"dropat")
                rule.dropAt = value.toInt(&ok);
            else if (key == u"tn")
                rule.tn = value;
            else if (key == u"card") {
                rule.hasCard = true;
                rule.card = QString::fromLatin1(unescape(value));
            } else if (key == u"fill") {
                const qsizetype colon = value.indexOf(u':');
                rule.fill = value.left(colon).toInt(&ok);
                // "fill=3:ff" adds three 0xFF bytes; without a colon, fillByte keeps its default.
                if (ok && colon >= 0) rule.fillByte = char(value.mid(colon + 1).toInt(&ok, 16));
                ok = ok && rule.fill >= 0;
            } else
                ok = false;
            // This check runs after every word, so a negative number is rejected as soon as it is
            // read. at and dropat accept -1, their unset value.
            if (!ok || rule.times < 0 || rule.delayMs < 0 || rule.split < 0 || rule.gapMs < 0 ||
                rule.pauseMs < 0 || rule.pauseAt < -1 || rule.dropAt < -1) {
                if (error) *error = QStringLiteral("line %1: cannot read \"%2\"").arg(n + 1).arg(w);
                return false;
            }
        }
        m_rules << rule;
        m_used << 0;
    }
    return true;
}

bool LockSimScript::loadFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    return load(QString::fromUtf8(f.readAll()), error);
}

// Rules are tried in file order. times=0 never runs out because only a positive times is compared
// with the count. The count still goes up for unlimited rules.
const LockSimScript::Rule* LockSimScript::take(const LockSimRequest& request) {
    for (int i = 0; i < m_rules.size(); ++i) {
        const Rule& r = m_rules[i];
        if (!r.protocol.isEmpty() && r.protocol != request.protocol) continue;
        if (!r.kind.isEmpty() && r.kind != request.kind) continue;
        if (r.times > 0 && m_used[i] >= r.times) continue;
        ++m_used[i];
        return &m_rules[i];
    }
    return nullptr;
}
