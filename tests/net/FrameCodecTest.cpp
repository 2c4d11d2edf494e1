/*
 * Tests both directions of the wire format and the counter for sequence numbers. FrameEncoder
 * writes a 10-byte header and the body into a buffer it keeps; FrameDecoder takes bytes cut at any
 * point and hands each finished message to a sink. Decoded is the sink that collects messages, and
 * ThreeFrames is the stream that several decoder tests share. BodyPool takes used bodies back so
 * that the decoder can fill their memory again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "net/FrameDecoder.h"
#include "net/FrameEncoder.h"
#include "net/SequenceCounter.h"
#include "tests/support/GameServer.h"

namespace orv {
namespace {

using test::ByteArray;
using test::GameServer;

std::shared_ptr<const ByteArray> Body(ByteArray bytes) {
    return std::make_shared<const ByteArray>(std::move(bytes));
}

TEST(FrameEncoder, WritesTheHeaderLittleEndianThenTheBody) {
    FrameEncoder encoder;
    std::size_t size = encoder.Encode(NSSendData(0x0102, 5, Body({0xAA, 0xBB})));
    ByteArray frame(encoder.Buffer(), encoder.Buffer() + size);
    // Four bytes of body size, two of type and four of sequence number, low byte first. The size
    // is 2 because it leaves out the header.
    EXPECT_EQ(frame,
              (ByteArray{0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0xAA, 0xBB}));

    // A null body is sent as a bare header with size 0.
    size = encoder.Encode(NSSendData(0xFFFF, 0xFFFFFFFF, nullptr));
    EXPECT_EQ(ByteArray(encoder.Buffer(), encoder.Buffer() + size),
              (ByteArray{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(FrameEncoder, GrowsTheSendBufferToExactlyALargerFrameAndNeverShrinks) {
    FrameEncoder encoder;
    EXPECT_EQ(encoder.BufferSize(), 20480u);
    // With the 10-byte header this comes to exactly 20480 bytes, the largest frame that fits
    // without growing.
    encoder.Encode(NSSendData(1, 1, Body(ByteArray(20470, 7))));
    EXPECT_EQ(encoder.BufferSize(), 20480u);

    ByteArray big(30000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The changing pattern would reveal bytes that were shifted or left out during the copy,
        // which a constant fill would hide.
        big[i] = static_cast<std::uint8_t>(i * 31);
    }
    std::size_t size = encoder.Encode(NSSendData(1, 2, Body(big)));
    EXPECT_EQ(size, 30010u);
    EXPECT_EQ(encoder.BufferSize(), 30010u);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), encoder.Buffer() + 10));

    size = encoder.Encode(NSSendData(1, 3, Body({1, 2, 3})));
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(encoder.BufferSize(), 30010u);
    // The buffer keeps the big frame's bytes behind the small one, so only the first size bytes
    // returned by Encode count.
    EXPECT_EQ(encoder.Buffer()[10], 1);
}

struct Decoded {
    std::vector<NSMessage> messages;
    FrameDecoder::Sink Sink() {
        // The sink holds a pointer to this Decoded, so the object must stay in place for as long
        // as the sink is in use.
        return [this](NSMessage&& m) { messages.push_back(std::move(m)); };
    }
};

void ExpectSameMessages(const std::vector<NSMessage>& a, const std::vector<NSMessage>& b) {
    // A failed ASSERT leaves this helper, so the loop never indexes past the shorter list. The
    // calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Size, b[i].Size);
        EXPECT_EQ(a[i].Type, b[i].Type);
        EXPECT_EQ(a[i].SequenceIDf, b[i].SequenceIDf);
        EXPECT_EQ(a[i].SequenceIDb, b[i].SequenceIDb);
        EXPECT_EQ(a[i].Data, b[i].Data);
    }
}

// Three frames back to back: a body, an empty body, a body again.
ByteArray ThreeFrames() {
    // Received frames have a 14-byte header with two sequence numbers, so this stream is 3 * 14 +
    // 5 + 0 + 300 = 347 bytes long.
    ByteArray stream = GameServer::Frame(0x0201, 0x01020304, 0xA1B2C3D4, {9, 8, 7, 6, 5});
    ByteArray empty = GameServer::Frame(7, 1, 2, {});
    ByteArray last = GameServer::Frame(0xFFFF, 0xFFFFFFFF, 0, ByteArray(300, 0x5A));
    stream.insert(stream.end(), empty.begin(), empty.end());
    stream.insert(stream.end(), last.begin(), last.end());
    return stream;
}

TEST(FrameDecoder, DecodesFramesInOneReadWithEveryFieldInPlace) {
    ByteArray stream = ThreeFrames();
    FrameDecoder decoder;
    Decoded out;
    bool stepped = false;
    ASSERT_EQ(decoder.Feed(stream.data(), stream.size(), out.Sink(), stepped),
              FrameDecoder::Result::Ok);
    ASSERT_EQ(out.messages.size(), 3u);
    EXPECT_EQ(out.messages[0].Size, 5u);
    EXPECT_EQ(out.messages[0].Type, 0x0201);
    EXPECT_EQ(out.messages[0].SequenceIDf, 0x01020304u);
    EXPECT_EQ(out.messages[0].SequenceIDb, 0xA1B2C3D4u);
    EXPECT_EQ(out.messages[0].Data, (ByteArray{9, 8, 7, 6, 5}));
    EXPECT_EQ(out.messages[1].Size, 0u);
    EXPECT_TRUE(out.messages[1].Data.empty());
    EXPECT_EQ(out.messages[2].Data, ByteArray(300, 0x5A));
    // After a whole frame the decoder is back at the size field with nothing read, ready for the
    // next header.
    EXPECT_EQ(decoder.State(), NSMessageState::Size);
    EXPECT_EQ(decoder.ReadOffset(), 0);
}

TEST(FrameDecoder, BodiesGivenBackAreFilledAgainWithNothingOfTheirOldBytes) {
    BodyPool pool;
    FrameDecoder decoder;
    decoder.Bodies = &pool;
    Decoded first;
    bool stepped = false;
    ByteArray stream = ThreeFrames();
    decoder.Feed(stream.data(), stream.size(), first.Sink(), stepped);
    ASSERT_EQ(first.messages.size(), 3u);
    // The addresses are noted before the bodies go back, so that reused memory can be recognised
    // later.
    std::vector<const std::uint8_t*> buffers;
    for (const NSMessage& m : first.messages) {
        buffers.push_back(m.Data.data());
    }
    // Only bodies that hold memory and fit the bounds are kept.
    first.messages.push_back({0, 0, 0, 0, ByteArray(BodyPool::MaxKeptCapacity + 1)});
    // The lambda tells the pool where the body sits in each element, so GiveBack works for
    // messages as well as for plain arrays.
    pool.GiveBack(first.messages, [](NSMessage& m) -> BodyPool::Body& { return m.Data; });

    Decoded second;
    ByteArray shorter = GameServer::Frame(1, 1, 1, {1, 2});
    for (int i = 0; i < 3; ++i) {
        decoder.Feed(shorter.data(), shorter.size(), second.Sink(), stepped);
    }
    ASSERT_EQ(second.messages.size(), 3u);
    int reused = 0;
    for (const NSMessage& m : second.messages) {
        // A reused body may have held 300 bytes before; it must now hold exactly the two new ones.
        EXPECT_EQ(m.Data, (ByteArray{1, 2}));
        reused += std::count(buffers.begin(), buffers.end(), m.Data.data());
    }
    // The two bodies with memory came back; the empty one and the oversized
    // one were not kept.
    EXPECT_EQ(reused, 2);
}

TEST(BodyPool, KeepsBodiesUpToItsTotalBound) {
    BodyPool pool;
    // Three bodies more than the total bound allows, each of the largest size the pool still
    // keeps.
    std::vector<ByteArray> bodies(BodyPool::MaxKeptBytes / BodyPool::MaxKeptCapacity + 3,
                                  ByteArray(BodyPool::MaxKeptCapacity));
    pool.GiveBack(bodies, [](ByteArray& b) -> BodyPool::Body& { return b; });
    std::vector<BodyPool::Body> kept;
    pool.TakeAll(kept);
    EXPECT_EQ(kept.size(), BodyPool::MaxKeptBytes / BodyPool::MaxKeptCapacity);
    // Taken bodies no longer count against the bound.
    pool.GiveBack(kept, [](ByteArray& b) -> BodyPool::Body& { return b; });
    std::vector<BodyPool::Body> again;
    pool.TakeAll(again);
    // If TakeAll left the old total standing, the pool would still seem full and keep none of
    // these.
    EXPECT_EQ(again.size(), kept.size());
}

TEST(FrameDecoder, DecodesTheSameWhereverTheStreamIsCut) {
    ByteArray stream = ThreeFrames();
    Decoded whole;
    {
        FrameDecoder decoder;
        bool stepped = false;
        decoder.Feed(stream.data(), stream.size(), whole.Sink(), stepped);
    }
    // One byte at a time.
    {
        FrameDecoder decoder;
        Decoded out;
        for (std::uint8_t byte : stream) {
            bool stepped = false;
            decoder.Feed(&byte, 1, out.Sink(), stepped);
        }
        ExpectSameMessages(out.messages, whole.messages);
    }
    // Two pieces, cut at every position.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        // A new decoder for each cut, so that nothing left over from one cut can affect the next.
        FrameDecoder decoder;
        Decoded out;
        bool stepped = false;
        decoder.Feed(stream.data(), cut, out.Sink(), stepped);
        decoder.Feed(stream.data() + cut, stream.size() - cut, out.Sink(), stepped);
        SCOPED_TRACE(cut);
        ExpectSameMessages(out.messages, whole.messages);
    }
}

TEST(FrameDecoder, DeliversAnEmptyBodyAsSoonAsItsHeaderIsComplete) {
    ByteArray frame = GameServer::Frame(3, 4, 5, {});
    FrameDecoder decoder;
    Decoded out;
    bool stepped = false;
    // One byte short of the header, so nothing may be delivered yet even though the size is
    // already known to be 0.
    decoder.Feed(frame.data(), frame.size() - 1, out.Sink(), stepped);
    EXPECT_TRUE(out.messages.empty());
    decoder.Feed(frame.data() + frame.size() - 1, 1, out.Sink(), stepped);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].Type, 3);
    EXPECT_EQ(decoder.State(), NSMessageState::Size);
}

TEST(FrameDecoder, RefusesAFrameOverTheBoundWhenItsSizeArrives) {
    FrameDecoder decoder;
    decoder.MaxFrameSize = 100;
    Decoded out;
    bool stepped = false;
    // The bound counts the body only and includes its own value: 100 bytes pass although the whole
    // frame has 114.
    ByteArray ok = GameServer::Frame(1, 1, 1, ByteArray(100, 1));
    EXPECT_EQ(decoder.Feed(ok.data(), ok.size(), out.Sink(), stepped), FrameDecoder::Result::Ok);
    EXPECT_EQ(out.messages.size(), 1u);

    // Only the size field of a 4 GiB frame, or a whole header of one past the
    // bound: refused before any allocation.
    ByteArray huge{0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(decoder.Feed(huge.data(), huge.size(), out.Sink(), stepped),
              FrameDecoder::Result::TooLarge);
    EXPECT_EQ(decoder.RefusedSize(), 0xFFFFFFFFu);
    // A refused frame leaves the decoder in the middle of a header, so it is restarted before new
    // bytes can be read as a size.
    decoder.Restart();
    ByteArray header = GameServer::Frame(1, 1, 1, ByteArray(101, 1));
    // Only the header is fed; the 101 bytes of body are never needed for the refusal.
    EXPECT_EQ(decoder.Feed(header.data(), NSMessage::HeaderSize, out.Sink(), stepped),
              FrameDecoder::Result::TooLarge);
    EXPECT_EQ(decoder.RefusedSize(), 101u);
    EXPECT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(FrameDecoder::DefaultMaxFrameSize, 16u * 1024 * 1024);
}

TEST(FrameDecoder, ReadsLargeBodiesStraightIntoTheMessage) {
    ByteArray body(200000);
    std::mt19937 random(1);
    for (auto& b : body) {
        b = static_cast<std::uint8_t>(random());
    }
    ByteArray frame = GameServer::Frame(9, 1, 2, body);
    FrameDecoder decoder;
    Decoded out;
    bool stepped = false;
    // The header and the first 1000 body bytes come the normal way, which leaves 199000 bytes for
    // the direct read.
    decoder.Feed(frame.data(), 14 + 1000, out.Sink(), stepped);
    std::span<std::uint8_t> target = decoder.DirectTarget(65536);
    ASSERT_EQ(target.size(), body.size() - 1000);
    // Writes straight into the unfinished message's body. The decoder learns of these bytes only
    // through CommitDirect, which then delivers the message.
    std::copy(frame.begin() + 14 + 1000, frame.end(), target.begin());
    decoder.CommitDirect(target.size(), out.Sink(), stepped);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].Data, body);
    // Between frames there is no body to fill, so the span is empty.
    EXPECT_TRUE(decoder.DirectTarget(1).empty());
}

TEST(SequenceCounter, StartsAtOneAndSkipsZeroWhenItWraps) {
    SequenceCounter fresh;
    EXPECT_EQ(fresh.Next(), 1u);
    EXPECT_EQ(fresh.Next(), 2u);
    EXPECT_EQ(fresh.Next(), 3u);

    SequenceCounter nearEnd(4294967294u);
    EXPECT_EQ(nearEnd.Next(), 4294967295u);
    // The counter wraps to 0, which is given out as 1, and its next value is 1 itself. So 1 comes
    // twice in a row after a wrap, and numbers aren't unique across it.
    EXPECT_EQ(nearEnd.Next(), 1u);  // counter 0
    EXPECT_EQ(nearEnd.Next(), 1u);  // counter 1
    EXPECT_EQ(nearEnd.Next(), 2u);
}

}  // namespace
}  // namespace orv
