// Saving and loading a saved state of the size a long-played game reaches: 10,000 unique
// items with properties, 500 stacks, 50 markets and carts that share item instances with the
// markets (about 6 MB of text). The market classes live in a later module, so small records
// of the same shape stand in for them. The JSON libraries parsing and writing the same text
// are in the same binary, so the ratios can be read from one run.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <nlohmann/json.hpp>

#include "db/database_serializer.h"
#include "db/register_types.h"
#include "engine/log/log.h"

namespace {

using Loom::DB::DatabaseSerializer;

// Builds one large object graph, serializes it once to a cached text, and times saving and loading
// against two JSON libraries working on that text. State registers the types and fills the graph
// on first use, and Text depends on it, so any benchmark may run first. The records below give the
// graph its shape: polymorphic items behind shared pointers, plain values, and nested maps and
// vectors. This virtual destructor is what lets a BenchItem pointer reveal at run time that it
// holds a BenchUnique.
struct BenchItem {
  virtual ~BenchItem() = default;
  std::string name;
  float count = 1;
  std::map<std::string, std::string> properties;
  static void Reflect(engine::TypeBuilder<BenchItem>& t) {
    t.Field("name", &BenchItem::name).Field("count", &BenchItem::count).Field("properties", &BenchItem::properties);
  }
};

struct BenchUnique : BenchItem {
  using ReflectBase = BenchItem;
  std::int32_t serial = 0;
  // Lists only its own field; the three inherited ones are listed by BenchItem, which ReflectBase
  // names.
  static void Reflect(engine::TypeBuilder<BenchUnique>& t) { t.Field("serial", &BenchUnique::serial); }
};

struct BenchStack {
  std::string item;
  float amount = 0;
  std::int32_t slot = 0;
  static void Reflect(engine::TypeBuilder<BenchStack>& t) {
    t.Field("item", &BenchStack::item).Field("amount", &BenchStack::amount).Field("slot", &BenchStack::slot);
  }
};

// The two vectors run in parallel: prices[k] belongs to products[k], so they must grow together.
struct BenchMarket {
  std::string name;
  std::vector<std::shared_ptr<BenchItem>> products;
  std::vector<float> prices;
  static void Reflect(engine::TypeBuilder<BenchMarket>& t) {
    t.Field("name", &BenchMarket::name).Field("products", &BenchMarket::products).Field("prices", &BenchMarket::prices);
  }
};

// The item pointer is the market's own instance, not a copy, so the graph has shared references to
// save and restore.
struct BenchCartLine {
  std::string market;
  std::shared_ptr<BenchItem> item;
  float count = 1;
  static void Reflect(engine::TypeBuilder<BenchCartLine>& t) {
    t.Field("market", &BenchCartLine::market).Field("item", &BenchCartLine::item).Field("count", &BenchCartLine::count);
  }
};

struct BenchState {
  std::vector<std::shared_ptr<BenchItem>> items;
  std::vector<BenchStack> stacks;
  std::vector<std::shared_ptr<BenchMarket>> markets;
  std::map<std::string, std::vector<BenchCartLine>> carts;
  std::map<std::string, std::vector<std::int32_t>> positions;
  std::int32_t version = 3;
  float Volume = 0.8f;
  static void Reflect(engine::TypeBuilder<BenchState>& t) {
    t.Field("items", &BenchState::items)
        .Field("stacks", &BenchState::stacks)
        .Field("markets", &BenchState::markets)
        .Field("carts", &BenchState::carts)
        .Field("positions", &BenchState::positions)
        .Field("version", &BenchState::version)
        .Field("Volume", &BenchState::Volume);
  }
};

// Built once and never freed, so the references handed out stay valid until the process ends.
// Types are registered before the graph is built, and so before anything is serialized.
const BenchState& State() {
  static BenchState* state = [] {
    engine::Log::SetCaptureStacks(false);
    Loom::DB::RegisterDbTypes();
    engine::Register<BenchItem>("Loom.Bench.BenchItem");
    engine::Register<BenchUnique>("Loom.Bench.BenchUnique");
    engine::Register<BenchStack>("Loom.Bench.BenchStack");
    engine::Register<BenchMarket>("Loom.Bench.BenchMarket");
    engine::Register<BenchCartLine>("Loom.Bench.BenchCartLine");
    engine::Register<BenchState>("Loom.Bench.BenchState");
    auto* s = new BenchState;
    for (int i = 0; i < 10000; ++i) {
      auto item = std::make_shared<BenchUnique>();
      item->name = "Dress_" + std::to_string(i) + "_Summer";
      item->serial = i;
      item->count = static_cast<float>(i % 7) + 0.5f;
      // Twelve properties on each item make 120,000 strings. The step of 31 is larger than 12, so
      // no two values are equal: item 2, property 3 gets number 65.
      for (int p = 0; p < 12; ++p)
        item->properties["property" + std::to_string(p)] = "value-" + std::to_string(i * 31 + p) + "-colour-rose";
      s->items.push_back(item);
    }
    // Five currency names repeat over the 500 stacks; stack 7 is Currency_2 with amount 8.75 in
    // slot 7.
    for (int i = 0; i < 500; ++i) s->stacks.push_back({"Currency_" + std::to_string(i % 5), i * 1.25f, i});
    for (int m = 0; m < 50; ++m) {
      auto market = std::make_shared<BenchMarket>();
      market->name = "Market_" + std::to_string(m);
      for (int k = 0; k < 40; ++k) {
        // Market 2, product 3 takes item 394 + 39 = 433. Only the last market passes the end of
        // the list: m = 49, k = 27 gives 10004, which wraps to item 4.
        market->products.push_back(s->items[(m * 197 + k * 13) % s->items.size()]);
        market->prices.push_back(static_cast<float>(k) * 0.75f + 1);
      }
      s->markets.push_back(market);
    }
    for (int c = 0; c < 20; ++c) {
      auto& lines = s->carts["Inventory_" + std::to_string(c)];
      for (int k = 0; k < 25; ++k) {
        const auto& market = s->markets[(c + k) % s->markets.size()];
        lines.push_back({market->name, market->products[k % market->products.size()], 1});
      }
    }
    for (int i = 0; i < 50; ++i) {
      auto& pos = s->positions["Inventory_" + std::to_string(i)];
      // As 3 and 100 share no factor, this visits each of 0 to 99 once, out of order: 0, 3, ...
      // 99, then 2, 5 and so on.
      for (int k = 0; k < 100; ++k) pos.push_back(k * 3 % 100);
    }
    return s;
  }();
  return *state;
}

// Serialized on the first call and kept, so all loading and parsing benchmarks read the same
// bytes.
const std::string& Text() {
  static const std::string text = DatabaseSerializer::Serialize(State());
  return text;
}

void BM_SaveDatabase(benchmark::State& st) {
  // Fetched before the loop, so building the graph is not timed.
  const BenchState& s = State();
  for (auto _ : st) benchmark::DoNotOptimize(DatabaseSerializer::Serialize(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(Text().size()));
}

void BM_LoadDatabase(benchmark::State& st) {
  const std::string& text = Text();
  // Tearing the result down is not loading: it happens outside the timed part (for the
  // comparisons below too).
  for (auto _ : st) {
    auto loaded = DatabaseSerializer::Deserialize<BenchState>(text);
    benchmark::DoNotOptimize(loaded.get());
    st.PauseTiming();
    loaded.reset();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(text.size()));
  st.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_NlohmannParse(benchmark::State& st) {
  const std::string& text = Text();
  for (auto _ : st) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
    st.PauseTiming();
    // Assigning null frees the whole tree while the clock is paused, leaving almost nothing for
    // the destructor at the end of the iteration.
    doc = nullptr;
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_RapidJsonDomParse(benchmark::State& st) {
  const std::string& text = Text();
  for (auto _ : st) {
    auto doc = std::make_unique<rapidjson::Document>();
    // The flags accept NaN and infinity, which RapidJSON rejects by default, and read numbers at
    // full precision instead of by the faster, less exact route.
    doc->Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    benchmark::DoNotOptimize(doc->HasParseError());
    st.PauseTiming();
    doc.reset();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_RapidJsonDomWrite(benchmark::State& st) {
  const std::string& text = Text();
  rapidjson::Document doc;
  // Parsed once outside the loop, so only writing is timed.
  doc.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
  for (auto _ : st) {
    // A new buffer for each pass, so the cost of growing it counts every time.
    rapidjson::StringBuffer buffer;
    // The last argument is the reason for spelling out the others: without that flag the writer
    // stops at a NaN or infinity.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    doc.Accept(writer);
    // The copy into a std::string is part of the timed work, so the result is an owned string and
    // not a view of the buffer.
    benchmark::DoNotOptimize(std::string(buffer.GetString(), buffer.GetSize()));
  }
  // Throughput is based on the input text's size, as in BM_SaveDatabase, so the two writing rates
  // share one scale.
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDomWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
