#pragma once
#include "LockReplyFrame.h"
#include "LockSwitches.h"

#include <QByteArray>
#include <QList>

// Receive buffer of one lock-server connection. Bytes go in as they arrive; whole replies
// come out, however the stream was split or merged on the way.
//
// Kale replies have no end marker, and Brasco ones may lack theirs: a bracketed reply ends at
// its <END>, at the number of fields its tag carries, or where the next reply begins. What is
// still open is let out by flushIdle(), which the socket owner calls when nothing has arrived
// for IdleMs:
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
    // The idle timer fired: whatever is buffered is a reply as far as it goes.
    QList<LockReplyFrame> flushIdle();
    bool hasPending() const { return !m_buffer.isEmpty(); }
    void clear() { m_buffer.clear(); }

private:
    // Length of the complete frame at the start of the buffer, 0 when more bytes are needed.
    qsizetype frameAt(LockReplyFrame::Kind* kind) const;
    qsizetype inhovaLength() const;
    qsizetype bracketedLength() const;
    qsizetype unknownLength() const;
    LockReplyFrame::Kind kindOfOpenFrame() const;

    Options m_options;
    QByteArray m_buffer;
};
