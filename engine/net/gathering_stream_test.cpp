// The gathering layer over a scripted next layer: what reaches the next layer in how many
// writes, in which order, and what happens after a failed write or with a write in flight when
// the layer goes away.
#include "engine/net/gathering_stream.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {
namespace {

namespace asio = boost::asio;
using error_code = boost::system::error_code;

// A next layer that records every write_some call. It accepts at most `chunk` bytes per call
// (so async_write must loop) and fails every call once `failAfter` calls have been made.
struct Recorder {
  std::vector<std::string> calls;
  std::size_t chunk = 1 << 20;
  int failAfter = -1;
};

class ScriptedStream {
 public:
  using executor_type = asio::io_context::executor_type;
  using lowest_layer_type = ScriptedStream;

  ScriptedStream(asio::io_context& ioc, std::shared_ptr<Recorder> recorder)
      : executor_(ioc.get_executor()), recorder_(std::move(recorder)) {}
  executor_type get_executor() { return executor_; }
  lowest_layer_type& lowest_layer() { return *this; }

  template <class Buffers>
  std::size_t read_some(const Buffers&, error_code& ec) {
    ec = asio::error::operation_not_supported;
    return 0;
  }
  template <class Buffers, class Token>
  void async_read_some(const Buffers&, Token&& token) {
    asio::post(executor_, [t = std::forward<Token>(token)]() mutable { t(asio::error::operation_not_supported, 0); });
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, error_code& ec) {
    return Take(buffers, ec);
  }
  template <class Buffers, class Token>
  void async_write_some(const Buffers& buffers, Token&& token) {
    error_code ec;
    std::size_t n = Take(buffers, ec);
    asio::post(executor_, [t = std::forward<Token>(token), ec, n]() mutable { t(ec, n); });
  }

 private:
  template <class Buffers>
  std::size_t Take(const Buffers& buffers, error_code& ec) {
    Recorder& r = *recorder_;
    if (r.failAfter >= 0 && static_cast<int>(r.calls.size()) >= r.failAfter) {
      ec = asio::error::broken_pipe;
      return 0;
    }
    std::string bytes(asio::buffer_size(buffers), '\0');
    asio::buffer_copy(asio::buffer(bytes), buffers);
    bytes.resize(std::min(bytes.size(), r.chunk));
    r.calls.push_back(bytes);
    return bytes.size();
  }

  executor_type executor_;
  std::shared_ptr<Recorder> recorder_;
};

// Closing the scripted stream itself: nothing to do.
template <class Handler>
void async_teardown(boost::beast::role_type, ScriptedStream& stream, Handler&& handler) {
  asio::post(stream.get_executor(), [h = std::forward<Handler>(handler)]() mutable { h(error_code{}); });
}

using Layer = GatheringStream<ScriptedStream>;

std::size_t Write(Layer& layer, const std::string& text, error_code& ec) {
  return layer.write_some(asio::buffer(text), ec);
}

std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += c;
  return out;
}

TEST(GatheringStream, ABatchLeavesInOneWriteAndLaterBytesQueueBehindTheWriteInFlight) {
  asio::io_context ioc;
  auto rec = std::make_shared<Recorder>();
  Layer layer(ioc, rec);
  error_code ec;
  {
    Layer::Hold batch(layer);
    for (const char* packet : {"one", "two", "three"}) EXPECT_EQ(Write(layer, packet, ec), std::strlen(packet));
    EXPECT_TRUE(rec->calls.empty()) << "nothing is sent while the batch is held";
  }
  ASSERT_EQ(rec->calls, std::vector<std::string>{"onetwothree"});
  // Unheld writes go out at once, but not while another write is in flight: those gather.
  Write(layer, "A", ec);
  Write(layer, "B", ec);
  EXPECT_EQ(layer.Unsent(), 13u);
  bool drained = false;
  layer.OnDrained([&] { drained = true; });
  ioc.run();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"onetwothree", "AB"}));
  EXPECT_EQ(layer.Unsent(), 0u);
  EXPECT_TRUE(drained);
}

int readHookCalls = 0;

TEST(GatheringStream, TheReadHookRunsWhenTheLayerAboveAsksTheNextLayerForInput) {
  asio::io_context ioc;
  Layer layer(ioc, std::make_shared<Recorder>());
  char byte;
  std::vector<error_code> results;
  layer.async_read_some(asio::buffer(&byte, 1), [&](error_code ec, std::size_t) { results.push_back(ec); });
  EXPECT_EQ(readHookCalls, 0) << "no hook set";
  layer.BeforeAsyncRead([] { ++readHookCalls; });
  for (int i = 0; i < 2; ++i) {
    layer.async_read_some(asio::buffer(&byte, 1), [&](error_code ec, std::size_t) { results.push_back(ec); });
  }
  EXPECT_EQ(readHookCalls, 2);
  ioc.run();
  EXPECT_EQ(results.size(), 3u) << "every read still reaches the next layer";
}

TEST(GatheringStream, ShortWritesAreResumedInOrder) {
  asio::io_context ioc;
  auto rec = std::make_shared<Recorder>();
  rec->chunk = 4;
  Layer layer(ioc, rec);
  error_code ec;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    std::string packet = "packet-" + std::to_string(i) + ";";
    expected += packet;
    Write(layer, packet, ec);
    if (i % 3 == 0) {  // some writes land while one is in flight, some after
      ioc.restart();   // a context that ran out of work stops until restarted
      ioc.poll();
    }
  }
  ioc.restart();
  ioc.run();
  EXPECT_EQ(Joined(rec->calls), expected);
}

TEST(GatheringStream, AFailedWriteIsReportedByLaterWritesAndByTheClose) {
  asio::io_context ioc;
  auto rec = std::make_shared<Recorder>();
  rec->failAfter = 1;
  Layer layer(ioc, rec);
  error_code ec;
  Write(layer, "sent", ec);
  EXPECT_FALSE(ec);
  ioc.run();
  ioc.restart();
  Write(layer, "refused by the peer", ec);  // taken; its real write fails
  EXPECT_FALSE(ec);
  bool drained = false;
  layer.OnDrained([&] { drained = true; });
  ioc.run();
  ioc.restart();
  EXPECT_EQ(Write(layer, "after", ec), 0u);
  EXPECT_EQ(ec, asio::error::broken_pipe);
  EXPECT_FALSE(drained) << "a failed layer never reports itself drained";
  error_code closeResult;
  bool closed = false;
  async_teardown(boost::beast::role_type::client, layer, [&](error_code e) {
    closed = true;
    closeResult = e;
  });
  ioc.run();
  EXPECT_TRUE(closed);
  EXPECT_EQ(closeResult, asio::error::broken_pipe);
  EXPECT_EQ(rec->calls, std::vector<std::string>{"sent"});
}

TEST(GatheringStream, MayBeDestroyedWithAWriteInFlight) {
  asio::io_context ioc;
  auto rec = std::make_shared<Recorder>();
  bool drained = false;
  {
    Layer layer(ioc, rec);
    error_code ec;
    Write(layer, "in flight", ec);
    Write(layer, "waiting", ec);
    layer.OnDrained([&] { drained = true; });
  }
  ioc.run();  // the write's completion finds the layer gone and does nothing more
  EXPECT_EQ(rec->calls, std::vector<std::string>{"in flight"});
  EXPECT_FALSE(drained);
}

}  // namespace
}  // namespace engine::net
