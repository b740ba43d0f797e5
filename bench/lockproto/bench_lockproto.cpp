// Frames built and replies framed and classified per second, for each lock protocol; and a
// 256 KB reply arriving a byte at a time against eight 32 KB replies arriving alike, the same
// bytes in the same number of reads: the framer's cost per byte must not grow with the length
// of the frame it is collecting (goal: at most 1.5). Prints the ratio.
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "BrascoMessage.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "KaleMessage.h"
#include "LockReplyClassifier.h"
#include "LockReplyFramer.h"
#include "VingCardRecord.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// One fixed stay serves every builder, so the build benchmarks differ only in the protocol code
// they call. The guest name holds non-ASCII letters, so each build handles text beyond plain
// ASCII.
LockCardRequest stay() {
    LockCardRequest r;
    r.room = QStringLiteral("0105");
    r.guestName = QStringLiteral("MİSAFİR ADI");
    r.checkIn = QDateTime(QDate(2026, 12, 14), QTime(14, 5));
    r.checkOut = QDateTime(QDate(2026, 12, 16), QTime(12, 0));
    return r;
}

// This is one default-constructed format shared by the Kale, Brasco, Inhova and Hafele builds. It
// is built once at namespace scope, so its construction is never inside a timed loop.
const WorkstationFormat kFormat;

// Each iteration times a single build and adds its size to a running total. SetBytesProcessed then
// reports throughput, and the kIsRate counter divides the iteration count by elapsed time to give
// frames/s. DoNotOptimize keeps the unused array from being dropped.
template <typename Build> void buildLoop(benchmark::State& state, Build build) {
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray b = build();
        bytes += b.size();
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BuildVingCard(benchmark::State& state) {
    // The request and settings are made before buildLoop, so only the build call itself is timed.
    const LockCardRequest r = stay();
    const VingCardRecord::Settings s;
    buildLoop(state, [&] { return VingCardRecord::CheckinRecord(r, s); });
}
void BM_BuildKale(benchmark::State& state) {
    const LockCardRequest r = stay();
    buildLoop(state, [&] { return KaleMessage::KaleCheckinMessage(r, {}, kFormat); });
}
void BM_BuildBrasco(benchmark::State& state) {
    const LockCardRequest r = stay();
    const BrascoMessage::Settings s;
    buildLoop(state, [&] { return BrascoMessage::Checkin(r, s, kFormat); });
}
void BM_BuildInhova(benchmark::State& state) {
    const LockCardRequest r = stay();
    const InhovaFrame::Settings s;
    buildLoop(state, [&] { return InhovaFrame::Checkin(r, s, kFormat); });
}
void BM_BuildHafele(benchmark::State& state) {
    const LockCardRequest r = stay();
    const HafeleDocument::Settings s;
    // One GUID serves the whole run, while the transaction number rises on each call (1, 2, 3, …),
    // so no two documents in a run carry the same number.
    const QString guid = HafeleDocument::NewGuidString();
    qint64 tn = 0;
    buildLoop(state, [&] { return HafeleDocument::Checkin(r, ++tn, guid, s, kFormat); });
}

// Feeds the reply in two pieces, as a socket might deliver it, then classifies each frame.
void classifyLoop(benchmark::State& state, const LockSwitches& on, const QByteArray& reply) {
    // One framer and one classifier serve every iteration, so constructing them is not timed. Any
    // frame that comes back only from flushIdle is counted in the same iteration.
    LockReplyFramer framer({on});
    LockReplyClassifier classifier;
    LockReplyClassifier::Settings s;
    s.systems = on;
    s.today = QDate(2026, 12, 14);
    // The reply is split at half its length, with the smaller half first when the length is odd.
    // For example, the 14-byte Kale reply becomes "<CIOK><" and "123456>".
    const qsizetype cut = reply.size() / 2;
    const QByteArray a = reply.left(cut), b = reply.mid(cut);
    qint64 frames = 0;
    for (auto _ : state) {
        QList<LockReplyFrame> got = framer.feed(a);
        got += framer.feed(b);
        got += framer.flushIdle();
        for (const auto& f : got) {
            LockReplyAction action = classifier.classify(f, s);
            benchmark::DoNotOptimize(action);
            ++frames;
        }
        // The Brasco retry state is reset after each iteration, so every iteration classifies from
        // the same starting state.
        classifier.resetBrascoRetry();
    }
    // frames counts classified frames over all iterations, so items and replies/s are per reply,
    // not per iteration.
    state.SetItemsProcessed(frames);
    state.counters["replies/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// Only the named member is set through the pointer to member; every other member keeps its default
// value.
LockSwitches only(bool LockSwitches::*member) {
    LockSwitches s;
    s.*member = true;
    return s;
}

void BM_ClassifyVingCard(benchmark::State& state) {
    // The buffer is RecordSize(5) zero bytes, and RecordHeader is given the buffer to fill.
    QByteArray reply(VingCardRecord::RecordSize(5), '\0');
    VingCardRecord::RecordHeader(5, reply);
    classifyLoop(state, only(&LockSwitches::vingCard), reply);
}
void BM_ClassifyKale(benchmark::State& state) {
    classifyLoop(state, only(&LockSwitches::kale), "<CIOK><123456>");
}
void BM_ClassifyBrasco(benchmark::State& state) {
    classifyLoop(state, only(&LockSwitches::brasco), "<START><CHECKIN><OK><778899><END>");
}
void BM_ClassifyInhova(benchmark::State& state) {
    InhovaFrame::Settings s;
    // The literal is split wherever a hex-digit character follows "\xb3". Otherwise the escape
    // would swallow those digits, as in "\xb3000105".
    const QByteArray reply = InhovaFrame::Frame("A\xb3RC\xb3X\xb3"
                                                "000105\xb3"
                                                "16/12/2026\xb3"
                                                "12:00",
                                                s);
    classifyLoop(state, only(&LockSwitches::inhova), reply);
}
void BM_ClassifyHafele(benchmark::State& state) {
    classifyLoop(
        state, only(&LockSwitches::hafele),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><datazone-document><TN>42</TN><OC>CI</OC><RC>0</RC>"
        "<KC>A1B2</KC></datazone-document>\x04");
}

// A document of kb KB between the framing elements.
QByteArray hafeleReply(int kb) {
    // hafeleReply(256) carries 262,144 'A' bytes. Eight copies of hafeleReply(32) carry 8 ×
    // 32,768, the same 262,144 bytes, each copy with its own wrapper.
    return "<?xml version=\"1.0\"?><datazone-document><KC>" + QByteArray(kb * 1024, 'A') +
           "</KC></datazone-document>\x04";
}

// Feeds each reply a byte at a time, as a slow or hostile server may send it; the frames found.
qsizetype feedByteByByte(const QList<QByteArray>& replies) {
    LockSwitches on;
    on.hafele = true;
    qsizetype frames = 0;
    for (const QByteArray& reply : replies) {
        // Each reply gets a new framer, so the eight short replies cannot run into one another.
        // Each byte is a separate feed call. If a feed rescanned everything collected so far, the
        // long reply would cost about 8 times the short ones (262,144² against 8 × 32,768²); the
        // 1.5 goal rules that out.
        LockReplyFramer framer({on});
        for (qsizetype i = 0; i < reply.size(); ++i)
            frames += framer.feed(reply.sliced(i, 1)).size();
    }
    return frames;
}

const QList<QByteArray>& oneLongReply() {
    // These function-local statics build the replies once, on first use, outside any timed region.
    static const QList<QByteArray> r = {hafeleReply(256)};
    return r;
}
const QList<QByteArray>& eightShortReplies() {
    static const QList<QByteArray> r = QList<QByteArray>(8, hafeleReply(32));
    return r;
}

void BM_FeedByteByByte(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(feedByteByByte(oneLongReply()));
    // Each iteration counts one long reply's bytes; the short benchmark counts eight short
    // replies' bytes.
    state.SetBytesProcessed(state.iterations() * oneLongReply().first().size());
}
void BM_FeedEightShortByteByByte(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(feedByteByByte(eightShortReplies()));
    state.SetBytesProcessed(state.iterations() * 8 * eightShortReplies().first().size());
}

} // namespace

BENCHMARK(BM_BuildVingCard);
BENCHMARK(BM_BuildKale);
BENCHMARK(BM_BuildBrasco);
BENCHMARK(BM_BuildInhova);
BENCHMARK(BM_BuildHafele);
BENCHMARK(BM_ClassifyVingCard);
BENCHMARK(BM_ClassifyKale);
BENCHMARK(BM_ClassifyBrasco);
BENCHMARK(BM_ClassifyInhova);
BENCHMARK(BM_ClassifyHafele);
BENCHMARK(BM_FeedByteByByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedEightShortByteByByte)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // One frame from the long reply and eight from the short ones are expected. Otherwise a
    // message is printed, and the timing and ratio still follow.
    if (feedByteByByte(oneLongReply()) != 1 || feedByteByByte(eightShortReplies()) != 8)
        std::printf("the replies were not framed whole\n");
    // The structured binding takes the long-reply time first and the short-replies time second,
    // matching the order of the lambdas.
    const auto [longReply, shortReplies] = benchtiming::interleavedBestMilliseconds(
        [] { benchmark::DoNotOptimize(feedByteByByte(oneLongReply())); },
        [] { benchmark::DoNotOptimize(feedByteByByte(eightShortReplies())); }, 5);
    std::printf("a byte at a time: one 256 KB reply %.1f ms, eight 32 KB replies %.1f ms\n", longReply,
                shortReplies);
    // The ratio is long over short. For example, 30 ms against 24 ms gives 1.25, within the 1.5
    // goal.
    benchratio::Print("one 256 KB reply fed a byte at a time / eight 32 KB replies", longReply / shortReplies,
                      1.5);
    benchmark::Shutdown();
    return 0;
}
