#pragma once
#include "LockReplyFrame.h"
#include "LockSwitches.h"

#include <QByteArray>
#include <QList>

// Receive buffer of one lock-server connection. Bytes go in as they arrive; whole replies
// come out, however the stream was split or merged on the way.
//
// Kale replies have no end marker, and Brasco ones may lack theirs: a bracketed reply ends at
// its <END>, at the number of fields its tag carries, or where the next reply begins. A reply
// still open that cannot say where it ends (a Kale reply whose fields are all closed, bytes no
// protocol claims) is let out by flushIdle(), which the socket owner calls when nothing has
// arrived for IdleMs; one that can (Inhova ETX, check digits and CR, Häfele EOT, Brasco
// <END>, a field not yet closed) stays until its end comes or the connection is cleared:
//
//   on readyRead:  for (f : framer.feed(socket.readAll())) handle(classifier.classify(f, s));
//                  if (framer.hasPending()) idleTimer.start(LockReplyFramer::IdleMs);
//   on idle timer: for (f : framer.flushIdle()) handle(classifier.classify(f, s));
//   on reconnect:  framer.clear();
class LockReplyFramer {
public:
    struct Options {
        LockSwitches systems;
        bool inhovaLrc = true;   // "Kapi Kilit"/"LRC Ekle": two check digits follow ETX
        bool inhovaEnter = true; // "Kapi Kilit"/"Enter Ekle": CR ends the frame
    };

    static constexpr int IdleMs = 250;
    // A buffer that grows past this without a frame in it is let out as it is.
    static constexpr qsizetype MaxPending = 1 << 20;

    LockReplyFramer() = default;
    explicit LockReplyFramer(const Options& options) : m_options(options) {}

    void setOptions(const Options& options) { m_options = options; }
    const Options& options() const { return m_options; }

    QList<LockReplyFrame> feed(const QByteArray& bytes);
    // The idle timer fired: what is buffered is a reply as far as it goes, unless it is known
    // to end otherwise.
    QList<LockReplyFrame> flushIdle();
    bool hasPending() const { return openSize() > 0; }
    void clear();

    // Bytes looked at so far while searching for where replies end. Each byte that arrives is
    // looked at a bounded number of times, however finely the stream is split.
    qint64 bytesExamined() const { return m_examined; }

private:
    // How far the reply at the head of the buffer has been read; starts afresh for each reply,
    // so a reply that arrives a byte at a time is searched once, not once per byte.
    struct Progress {
        qsizetype searched = 0; // Inhova, Häfele, unknown, a bare Kale field: searched up to here
        qsizetype etx = -1;     // Inhova: where its ETX is
        bool haveFirst = false; // Kale and Brasco: the first tag is whole
        QByteArray first;
        qsizetype next = 0;       // where the next field begins
        int fields = 0;           // fields read after the first tag
        qsizetype gtSearched = 0; // the open field searched for its '>' up to here
    };

    qsizetype openSize() const { return m_buffer.size() - m_head; }
    char at(qsizetype i) const { return m_buffer.at(m_head + i); }
    // The first index from 'from' whose byte 'stop' accepts, -1 when none has arrived yet.
    template <typename Stop> qsizetype scan(qsizetype from, Stop stop);
    enum class Record { No, Yes, Maybe }; // Maybe: the bytes so far begin a VingCard record
    Record vingRecordAt(qsizetype i) const;
    // Length of the complete frame at the head of the buffer, 0 when more bytes are needed.
    qsizetype frameAt(LockReplyFrame::Kind* kind);
    qsizetype inhovaLength();
    qsizetype hafeleLength();
    qsizetype bracketedLength();
    qsizetype bareFieldEnd();
    qsizetype unknownLength();
    bool readFirstTag();
    qsizetype groupEnd(qsizetype pos);
    QByteArray tagName(qsizetype pos, qsizetype end) const;
    LockReplyFrame::Kind kindOfOpenFrame();
    LockReplyFrame takeOpen(bool cut);
    // The reply at the head says where it ends, so a pause is not its end.
    bool openEndKnown();

    Options m_options;
    QByteArray m_buffer;
    qsizetype m_head = 0; // bytes before it have gone out as frames
    Progress m_p;
    qint64 m_examined = 0;
};
