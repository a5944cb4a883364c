/*
 * Turns a string and a style into a texture of drawn text with its size and its offset in the
 * label's box. Shape looks in a cache first; on a miss a Shaper parses the markup, splits the text
 * into paragraphs, runs the bidirectional analysis, breaks lines, places runs in visual order and
 * blends their glyphs into one pixel buffer. Text stays in logical order until a line is laid out,
 * because breaking needs reading order and drawing needs visual order. The cache, the shape
 * counter and the opened fonts are shared without locks.
 */
#include "engine/render/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/render/rich_text.h"
#include "engine/render/sdl/ttf_fonts.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {

std::uint64_t shapeCount = 0;

// ---- cache ---------------------------------------------------------------------------

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  // The shifts make the result depend on order, so swapping two fields of a style changes the
  // hash.
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}
// Takes the exact bits, so 0.0f and -0.0f hash differently and are cached apart.
std::uint64_t FloatBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
std::uint64_t HashOf(std::string_view text, const TextStyle& s) {
  std::uint64_t h = std::hash<std::string_view>{}(text);
  h = Mix(h, (static_cast<std::uint64_t>(s.font.id().slot) << 32) | s.font.id().generation);
  h = Mix(h, static_cast<std::uint64_t>(s.fontSize));
  h = Mix(h, FloatBits(s.color.r) | FloatBits(s.color.g) << 32);
  h = Mix(h, FloatBits(s.color.b) | FloatBits(s.color.a) << 32);
  // Alignment sits in the low byte, with wrap at bit 8 and rich text at bit 9: alignment 4 with
  // wrap gives 0x104.
  h = Mix(h, static_cast<std::uint64_t>(s.alignment) | (s.wrap ? 0x100u : 0u) | (s.richText ? 0x200u : 0u));
  h = Mix(h, FloatBits(s.boxWidth) | FloatBits(s.boxHeight) << 32);
  return h;
}

// Keeps the full text and style because the map is keyed by the hash alone, and two labels may
// share a hash.
struct CacheEntry {
  std::string text;
  TextStyle style;
  std::shared_ptr<const ShapedText> result;
  std::uint64_t lastUse = 0;
};

struct ShapeCache {
  std::unordered_map<std::uint64_t, CacheEntry> entries;
  std::uint64_t clock = 0;

  std::shared_ptr<const ShapedText> Find(std::uint64_t h, std::string_view text, const TextStyle& style) {
    auto it = entries.find(h);
    // A hash match with different text or style is a miss; otherwise a colliding label would show
    // another label's words.
    if (it == entries.end() || it->second.text != text || !(it->second.style == style)) return nullptr;
    it->second.lastUse = ++clock;
    return it->second.result;
  }
  void Put(std::uint64_t h, std::string_view text, const TextStyle& style, std::shared_ptr<const ShapedText> r) {
    // Makes room just for a new key, since replacing an existing one does not grow the map. The
    // scan for the lowest lastUse is linear, but runs only on a miss with a full cache.
    if (entries.size() >= TextLayout::kCacheCapacity && !entries.count(h)) {
      auto oldest = entries.begin();
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
      entries.erase(oldest);
    }
    CacheEntry& e = entries[h];  // a hash collision replaces the older text
    e.text.assign(text);
    e.style = style;
    e.result = std::move(r);
    e.lastUse = ++clock;
  }
};

ShapeCache& Cache() {
  static auto* cache = new ShapeCache;  // outlives every label, even at exit
  return *cache;
}

// ---- shaping -------------------------------------------------------------------------

bool IsArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsSpace(char32_t c) { return c == U' ' || c == U'\u00A0' || c == U'\u3000'; }
// Spaces and ASCII punctuation take the face of the letters before them, so an Arabic
// phrase stays one run (one shaping, natural spacing).
bool TakesPreviousFace(char32_t c) { return c < 0x80 && !std::isalnum(static_cast<int>(c)); }

// If the font did not open, the metrics stay 0 and the run takes no room.
struct Face {
  TTF_Font* font = nullptr;
  int ascent = 0, lineSkip = 0;
};

// What the code points of a run share: direction, style and face.
// Which face draws a code point: the label's own, the Arabic one (the label's font lacks
// the Arabic letters), or the default Latin one (an Arabic font lacks Latin letters/digits).
enum FaceChoice : std::uint8_t { kOwnFace = 0, kArabicFace = 1, kLatinFace = 2 };

// Neighbouring code points with equal keys can be shaped in one call. KeyAt stores just the lowest
// bit of the bidi level, so 0 is left to right and 1 is right to left; levels 0 and 2 do not split
// a run.
struct RunKey {
  int level = 0;
  std::uint16_t style = 0;
  std::uint8_t arabicFace = kOwnFace;
  friend bool operator==(const RunKey&, const RunKey&) = default;
};

// Parallel arrays with one element per code point, indexed in logical order. The exception is map,
// which takes a visual position and gives the logical index there. Anything that changes the
// length of one must change them all.
struct Paragraph {
  std::u32string text;
  std::vector<std::uint16_t> style;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  std::vector<FriBidiStrIndex> map;
  std::u32string shaped;  // presentation forms, mirrored brackets (logical order)
  std::vector<std::uint8_t> arabicFace;  // FaceChoice per code point
  FriBidiParType baseDir = FRIBIDI_PAR_ON;
};

// One stretch drawn in a single call. x counts from the line's left edge. Direction and script are
// stored because the font object is shared and may have been set up for another run by the time
// this one is drawn.
struct PlacedRun {
  std::string utf8;
  TTF_Font* font = nullptr;
  RichStyle style;
  bool rtl = false;
  const char* script = "Latn";
  int x = 0, width = 0, ascent = 0;
};

struct Line {
  std::vector<PlacedRun> runs;
  int width = 0, ascent = 0, height = 0;
  std::u32string visual;
};

class Shaper {
 public:
  // Holds the style by reference, so the style must outlive the Shaper; Shape uses it as a
  // temporary within one expression.
  Shaper(const TextStyle& style) : style_(style) {
    Font* font = style.font ? style.font.get() : Font::Default();
    isDefaultFont_ = font == Font::Default();
    path_ = font->path;
    size_ = std::max(1, style.fontSize);
    harfBuzz_ = sdl::TtfHasHarfBuzz();
  }

  Face FaceFor(const RichStyle& s, std::uint8_t choice) {
    const std::string& path =
        choice == kArabicFace ? Font::Arabic()->path : choice == kLatinFace ? Font::Default()->path : path_;
    sdl::TtfFace f = sdl::OpenTtf(path, size_, s.italic, s.bold);
    Face out;
    out.font = f.font;
    if (out.font) {
      out.ascent = TTF_FontAscent(out.font);
      out.lineSkip = TTF_FontLineSkip(out.font);
    }
    return out;
  }

  // The label's face, unless it lacks Arabic glyphs the text needs (or is the Latin default).
  bool NeedsArabicFace(char32_t c) {
    // With the default font, Arabic letters go to the Arabic face without asking for a glyph.
    if (isDefaultFont_) return true;
    // Glyphs are looked up in the plain face, whatever italic or bold the code point has.
    TTF_Font* own = sdl::OpenTtf(path_, size_, false, false).font;
    return !own || !TTF_GlyphIsProvided32(own, c);
  }

  // A label drawn with a font made for another script (Arabic) still shows Latin words and
  // digits: those come from the default font when its own has no glyph for them.
  bool NeedsLatinFace(char32_t c) {
    // A space has no ink, so it is not worth splitting a run for a missing glyph.
    if (isDefaultFont_ || c == U' ') return false;
    TTF_Font* own = sdl::OpenTtf(path_, size_, false, false).font;
    return own && !TTF_GlyphIsProvided32(own, c);
  }

  bool ArabicFaceLacks(char32_t c) {
    TTF_Font* arabic = sdl::OpenTtf(Font::Arabic()->path, size_, false, false).font;
    // An Arabic face that did not open counts as lacking nothing, so the sign stays in its run.
    return arabic && !TTF_GlyphIsProvided32(arabic, c);
  }

  // Prepares one paragraph for measuring and layout. `style` must point to at least text.size()
  // entries. The fribidi calls build on each other: character types feed the brackets, both feed
  // the levels, and types, levels and joining feed the Arabic shaping.
  Paragraph Analyse(std::u32string_view text, const std::uint16_t* style) {
    Paragraph p;
    p.text.assign(text);
    // Replaced one for one, so indices into the style array still match.
    for (char32_t& c : p.text)
      if (c == U'\t') c = U' ';
    p.style.assign(style, style + text.size());
    const auto n = static_cast<FriBidiStrIndex>(p.text.size());
    // Both types are 32 bits wide, so the code points are passed without a copy.
    const auto* str = reinterpret_cast<const FriBidiChar*>(p.text.data());
    p.types.resize(n);
    p.levels.resize(n);
    p.map.resize(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiArabicProp> joining(n);
    fribidi_get_bidi_types(str, n, p.types.data());
    fribidi_get_bracket_types(str, n, p.types.data(), brackets.data());
    // A return of 0 means failure; level 0 throughout then treats the paragraph as left to right.
    if (!fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), n, &p.baseDir, p.levels.data()))
      std::fill(p.levels.begin(), p.levels.end(), 0);
    fribidi_get_joining_types(str, n, joining.data());
    // Updates the joining data in place with the form each letter takes beside its neighbours;
    // fribidi_shape reads it next.
    fribidi_join_arabic(p.types.data(), n, p.levels.data(), joining.data());
    // Shaping keeps the length: when two letters merge into a ligature, the spare place is filled
    // with U+FEFF, which later steps skip.
    p.shaped = p.text;
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC, p.levels.data(), n, joining.data(),
                  reinterpret_cast<FriBidiChar*>(p.shaped.data()));
    p.arabicFace.resize(n);
    std::uint8_t previous = kOwnFace;
    // For Arabic letters, a comma, a space and then "abc" in the default font: the letters choose
    // the Arabic face, the comma and space inherit it, and "a" switches back to the label's own.
    for (FriBidiStrIndex i = 0; i < n; ++i) {
      const char32_t c = p.text[i];
      if (IsArabic(c)) previous = NeedsArabicFace(c) ? kArabicFace : kOwnFace;
      else if (!TakesPreviousFace(c) || NeedsLatinFace(c)) previous = NeedsLatinFace(c) ? kLatinFace : kOwnFace;
      // Punctuation after Arabic letters stays in their run, unless the Arabic face has no
      // glyph for it (Noto Naskh has no hyphen): then that sign alone comes from the Latin face.
      const bool lacking = previous == kArabicFace && TakesPreviousFace(c) && ArabicFaceLacks(c);
      // Changes this entry but not `previous`, so the signs after it still follow the Arabic
      // letters.
      p.arabicFace[i] = lacking ? static_cast<std::uint8_t>(kLatinFace) : previous;
    }
    // Reordering permutes whatever the map holds, so it has to start as the identity.
    for (FriBidiStrIndex i = 0; i < n; ++i) p.map[i] = i;
    return p;
  }

  RunKey KeyAt(const Paragraph& p, std::size_t i) const { return RunKey{p.levels[i] & 1, p.style[i], p.arabicFace[i]}; }

  // Width of logical [a, b) measured run by run (runs split where direction, style or face
  // change).
  int MeasureLogical(const Paragraph& p, std::size_t a, std::size_t b, const std::vector<RichStyle>& styles) {
    // Adds up the same kind of runs that Lay draws, since a run's width is not the sum of its
    // letters' widths once kerning and joining apply.
    int total = 0;
    std::size_t i = a;
    while (i < b) {
      std::size_t j = i + 1;
      while (j < b && KeyAt(p, j) == KeyAt(p, i)) ++j;
      total += MeasureRun(p, i, j, styles);
      i = j;
    }
    return total;
  }

  int MeasureRun(const Paragraph& p, std::size_t a, std::size_t b, const std::vector<RichStyle>& styles) {
    RunKey k = KeyAt(p, a);
    Face face = FaceFor(styles[k.style], k.arabicFace);
    if (!face.font) return 0;
    std::string s = RunText(p, a, b, k.level != 0);
    // Must come before the measurement, as direction and script can change the width.
    Prepare(face.font, k.level != 0, p, a, b);
    int w = 0, h = 0;
    if (!s.empty()) TTF_SizeUTF8(face.font, s.c_str(), &w, &h);
    return w;
  }

  // The run's text as given to SDL_ttf: logical order for HarfBuzz; without HarfBuzz, the
  // presentation forms in visual order, which a left-to-right renderer draws correctly.
  std::string RunText(const Paragraph& p, std::size_t a, std::size_t b, bool rtl) const {
    std::string s;
    if (harfBuzz_ || !rtl) {
      for (std::size_t i = a; i < b; ++i) utf8::AppendEncoded(s, p.text[i]);
    } else {
      // Walks backwards, so the range [2, 5) is emitted as 4, 3, 2. The fillers left by ligatures
      // are dropped.
      for (std::size_t i = b; i-- > a;)
        if (p.shaped[i] != U'\uFEFF') utf8::AppendEncoded(s, p.shaped[i]);
    }
    return s;
  }

  // One Arabic letter is enough to mark the whole run as Arabic; punctuation and digits alone
  // count as Latin.
  static const char* ScriptOf(const Paragraph& p, std::size_t a, std::size_t b) {
    for (std::size_t i = a; i < b; ++i)
      if (IsArabic(p.text[i])) return "Arab";
    return "Latn";
  }

  // Fonts come from a shared cache and keep their last settings, so this is needed before each
  // use, not once per font.
  void Prepare(TTF_Font* font, bool rtl, const Paragraph& p, std::size_t a, std::size_t b) {
    if (!harfBuzz_) return;
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, ScriptOf(p, a, b));
  }

  // Breaks the paragraph into lines inside `maxWidth` (0: no limit) at spaces; a word wider
  // than the box gets a line of its own.
  std::vector<std::pair<std::size_t, std::size_t>> Break(const Paragraph& p, const std::vector<RichStyle>& styles,
                                                         float maxWidth) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    const std::size_t n = p.text.size();
    if (maxWidth <= 0) {
      // An empty paragraph also gives one line here, (0, 0).
      lines.emplace_back(0, n);
      return lines;
    }
    std::size_t lineStart = 0, i = 0;
    int lineWidth = 0;
    while (i < n) {
      // Takes a word and the spaces after it as one step. At least one of the two is non-empty, so
      // the loop moves on even when the text starts with a space.
      std::size_t wordEnd = i;
      while (wordEnd < n && !IsSpace(p.text[wordEnd])) ++wordEnd;
      std::size_t spaceEnd = wordEnd;
      while (spaceEnd < n && IsSpace(p.text[spaceEnd])) ++spaceEnd;
      const int ink = MeasureLogical(p, i, wordEnd, styles);
      const int full = ink + MeasureLogical(p, wordEnd, spaceEnd, styles);
      // Tests the word without its trailing spaces. With a limit of 100 and 80 used, a word of 20
      // stays and one of 25 moves down. The first condition lets an overlong word stay at the
      // start of its line instead of leaving an empty line before it.
      if (i > lineStart && lineWidth + ink > maxWidth) {
        lines.emplace_back(lineStart, i);
        lineStart = i;
        lineWidth = 0;
      }
      lineWidth += full;
      i = spaceEnd;
    }
    // Closes the last line; for an empty paragraph this is (0, 0), which keeps blank lines.
    lines.emplace_back(lineStart, n);
    return lines;
  }

  // Places logical [a, b) as one visual line. The paragraph is not const because reordering
  // rewrites its map, but just in this line's slice, so lines of one paragraph do not disturb each
  // other.
  Line Lay(Paragraph& p, std::size_t a, std::size_t b, const std::vector<RichStyle>& styles) {
    Line line;
    while (b > a && IsSpace(p.text[b - 1])) --b;  // trailing spaces take no room at a line end
    // The first style in the label's own face sets the minimum height, so a blank line still takes
    // up space.
    Face base = FaceFor(styles[0], kOwnFace);
    line.ascent = base.ascent;
    line.height = base.lineSkip;
    if (b == a) return line;
    if (!fribidi_reorder_line(0, p.types.data(), static_cast<FriBidiStrIndex>(b - a), static_cast<FriBidiStrIndex>(a),
                              p.baseDir, p.levels.data(), nullptr, p.map.data()))
      for (std::size_t i = a; i < b; ++i) p.map[i] = static_cast<FriBidiStrIndex>(i);  // logical order, still drawn
    // Visual runs: consecutive visual positions whose logical indices step by one in the
    // run's direction and that share a key.
    std::size_t k = a;
    int x = 0;
    while (k < b) {
      const auto first = static_cast<std::size_t>(p.map[k]);
      const RunKey key = KeyAt(p, first);
      const bool rtl = key.level != 0;
      std::size_t m = k + 1;
      while (m < b) {
        const auto prev = static_cast<std::size_t>(p.map[m - 1]), cur = static_cast<std::size_t>(p.map[m]);
        // Right to left, the logical index falls by one at each visual step. Visual indices 7, 6,
        // 5 with equal keys form one run, but 7, 6, 4 breaks before the 4.
        if (!(KeyAt(p, cur) == key) || cur != (rtl ? prev - 1 : prev + 1)) break;
        ++m;
      }
      // Turns the visual run back into a logical range, as RunText expects: 7, 6, 5 gives lo 5 and
      // hi 8.
      const std::size_t lo = rtl ? static_cast<std::size_t>(p.map[m - 1]) : first;
      const std::size_t hi = (rtl ? first : static_cast<std::size_t>(p.map[m - 1])) + 1;
      Face face = FaceFor(styles[key.style], key.arabicFace);
      PlacedRun run;
      run.utf8 = RunText(p, lo, hi, rtl);
      run.font = face.font;
      run.style = styles[key.style];
      run.rtl = rtl;
      run.script = ScriptOf(p, lo, hi);
      run.x = x;
      run.ascent = face.ascent;
      if (face.font && !run.utf8.empty()) {
        Prepare(face.font, rtl, p, lo, hi);
        int h = 0;
        TTF_SizeUTF8(face.font, run.utf8.c_str(), &run.width, &h);
      }
      // The tallest face on the line decides the baseline and the height, so runs of different
      // faces share one baseline.
      line.ascent = std::max(line.ascent, face.ascent);
      line.height = std::max(line.height, face.lineSkip);
      // Records what the reader sees from left to right, in presentation forms and without
      // ligature fillers.
      for (std::size_t v = k; v < m; ++v) {
        const char32_t c = p.shaped[static_cast<std::size_t>(p.map[v])];
        if (c != U'\uFEFF') line.visual.push_back(c);
      }
      x += run.width;
      line.runs.push_back(std::move(run));
      k = m;
    }
    line.width = x;
    return line;
  }

  // Draws the run's glyphs into the RGBA buffer (rows top to bottom), "over" blending.
  void Blit(const PlacedRun& run, int left, int baseline, std::vector<std::uint8_t>& px, int w, int h) {
    if (!run.font || run.utf8.empty()) return;
    // Set again because measuring other runs may have left this shared font with another direction
    // or script.
    if (harfBuzz_) {
      TTF_SetFontDirection(run.font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
      TTF_SetFontScriptName(run.font, run.script);
    }
    // Drawn in white because just the alpha channel is read, as coverage; the run's colour is
    // applied while blending.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    // This format has its bytes in the order R, G, B, A on any platform, which the offset 3 for
    // alpha below relies on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!argb) return;
    const Color c = run.style.color;
    // Puts the surface's own baseline on the line's baseline.
    const int top = baseline - run.ascent;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const int dy = top + y;
      // Glyphs may reach past the measured size; rows and columns outside the buffer are cut off,
      // not written.
      if (dy < 0 || dy >= h) continue;
      // Rows are stepped by pitch, since a surface may pad them beyond width * 4.
      const auto* src = static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch;
      for (int x = 0; x < argb->w; ++x) {
        const int dx = left + x;
        if (dx < 0 || dx >= w) continue;
        const float coverage = src[x * 4 + 3] / 255.0f * c.a;
        // Skipping empty pixels also keeps `oa` above zero for the division below.
        if (coverage <= 0) continue;
        std::uint8_t* d = &px[(static_cast<std::size_t>(dy) * w + dx) * 4];
        const float da = d[3] / 255.0f;
        // Combined opacity: coverage 0.5 over 0.5 gives 0.75.
        const float oa = coverage + da * (1 - coverage);
        auto mixc = [&](int i, float sc) {
          const float dc = d[i] / 255.0f;
          // The buffer holds colours not multiplied by alpha, hence the division. White at
          // coverage 0.5 over black at alpha 0.5 gives 0.5 / 0.75, stored as 170.
          const float v = (sc * coverage + dc * da * (1 - coverage)) / oa;
          d[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        mixc(0, c.r);
        mixc(1, c.g);
        mixc(2, c.b);
        d[3] = static_cast<std::uint8_t>(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }

  // Runs the whole pipeline for one text. Lines are all laid out before drawing, because the image
  // size and the centring depend on the widest one.
  std::shared_ptr<ShapedText> Run(const std::string& text) {
    auto out = std::make_shared<ShapedText>();
    RichText rt = ParseRichText(text, style_.color, style_.richText);
    const float maxWidth = style_.wrap ? style_.boxWidth : 0;
    std::vector<Line> lines;
    std::size_t start = 0;
    // The equal case lets a final newline open one more line: "a\n" gives two. The break below
    // ends the loop after the last paragraph.
    while (start <= rt.text.size()) {
      std::size_t end = rt.text.find(U'\n', start);
      if (end == std::u32string::npos) end = rt.text.size();
      std::size_t e = end;
      // Drops the carriage return of a CRLF line end.
      if (e > start && rt.text[e - 1] == U'\r') --e;
      Paragraph p = Analyse(std::u32string_view(rt.text).substr(start, e - start), rt.style.data() + start);
      for (auto [a, b] : Break(p, rt.styles, maxWidth)) lines.push_back(Lay(p, a, b, rt.styles));
      if (end == rt.text.size()) break;
      start = end + 1;
    }
    // The loop above makes one blank line even for empty text; empty text is to have no lines and
    // no size.
    if (rt.text.empty()) lines.clear();

    int width = 0, height = 0;
    for (const Line& l : lines) {
      width = std::max(width, l.width);
      height += l.height;
    }
    out->lineCount = static_cast<int>(lines.size());
    out->width = static_cast<float>(width);
    out->height = static_cast<float>(height);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) out->visualOrder.push_back(U'\n');
      out->visualOrder += lines[i].visual;
    }

    // All zero means fully transparent, the state Blit blends onto.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 0);
    // Alignments are numbered row by row, three to a row: 5 gives column 2 and, below, row 1, so
    // right and middle.
    const int column = static_cast<int>(style_.alignment) % 3;  // 0 left, 1 centre, 2 right
    int top = 0;
    for (const Line& l : lines) {
      // Aligns lines against the widest line, not the box: a line of 60 in an image of 100 is
      // centred at 20.
      const int left = column == 0 ? 0 : column == 1 ? (width - l.width) / 2 : width - l.width;
      for (const PlacedRun& r : l.runs) Blit(r, left + r.x, top + l.ascent, px, width, height);
      top += l.height;
    }
    out->texture = std::make_shared<Texture>();
    out->texture->setName("text");
    // Text that measures zero, such as one made of spaces, leaves the texture without pixels.
    if (width > 0 && height > 0) out->texture->SetPixels(width, height, std::move(px));

    const int row = static_cast<int>(style_.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const float boxW = style_.boxWidth, boxH = style_.boxHeight;
    out->offset.x = column == 0 ? 0 : column == 1 ? (boxW - out->width) / 2 : boxW - out->width;
    // Measured from the bottom of the box: text 20 high in a box of 40 sits at 20 for upper, 10
    // for middle and 0 for lower. Text larger than its box can get a negative offset.
    out->offset.y = row == 0 ? boxH - out->height : row == 1 ? (boxH - out->height) / 2 : 0;
    return out;
  }

 private:
  const TextStyle& style_;
  std::string path_;
  int size_ = 14;
  bool isDefaultFont_ = true;
  bool harfBuzz_ = true;
};

}  // namespace

// Callers share the cached result, which is const for that reason. Their pointer keeps it alive
// after it is evicted.
std::shared_ptr<const ShapedText> TextLayout::Shape(const std::string& text, const TextStyle& style) {
  const std::uint64_t h = HashOf(text, style);
  if (auto hit = Cache().Find(h, text, style)) return hit;
  ++shapeCount;
  std::shared_ptr<const ShapedText> result = Shaper(style).Run(text);
  Cache().Put(h, text, style, result);
  return result;
}

Vector2 TextLayout::Measure(const std::string& text, const TextStyle& style) {
  TextStyle free = style;
  // A zero width switches wrapping off even if the style asks for it, so this is the unwrapped
  // size. Clearing box and alignment also lets labels that differ just in those share one cache
  // entry.
  free.boxWidth = 0;
  free.boxHeight = 0;
  free.alignment = TextAnchor::UpperLeft;
  auto shaped = Shape(text, free);
  return {shaped->width, shaped->height};
}

// Counts cache misses since the process began; clearing the cache does not reset it.
std::uint64_t TextLayout::ShapeCount() { return shapeCount; }
std::size_t TextLayout::CacheSize() { return Cache().entries.size(); }
void TextLayout::ClearCache() { Cache().entries.clear(); }

}  // namespace engine
