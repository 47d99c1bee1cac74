#include "platform/render/truetype_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace dd::text {
namespace {

// What was wrong, thrown from deep inside the walk.
struct Bad {
    std::string why;
};

// Reads big-endian numbers inside [begin, end) of the file, or throws naming what was read.
struct Span {
    std::span<const unsigned char> file;
    std::uint64_t begin = 0, end = 0;
    const char* what = "the file";

    void need(std::uint64_t at, std::uint64_t bytes) const {
        if (at < begin || at + bytes > end || at + bytes < at)
            throw Bad{std::string(what) + " is too short for what it says it holds"};
    }
    std::uint8_t u8(std::uint64_t at) const {
        need(at, 1);
        return file[at];
    }
    std::uint16_t u16(std::uint64_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(file[at] << 8 | file[at + 1]);
    }
    std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const {
        need(at, 4);
        return static_cast<std::uint32_t>(file[at]) << 24 | static_cast<std::uint32_t>(file[at + 1]) << 16 |
               static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
    }
};

// A range of coordinates; empty until a point is added.
struct Extent {
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    bool empty() const { return lo > hi; }
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    void add(const Extent& e) {
        if (!e.empty()) {
            add(e.lo);
            add(e.hi);
        }
    }
};

// What decoding a glyph gives: its coordinates' ranges and how many vertices it takes.
struct Shape {
    Extent x, y;
    std::uint64_t vertices = 0;
};

// Widest and tallest glyph box, in em: letters are about one em; five would no longer fit
// the atlas at the size the game bakes.
constexpr std::int32_t kMaxBoxEm = 4;

// Composites of composites multiply: past this many vertices a glyph is refused.
constexpr std::uint64_t kMaxVertices = 1u << 16;

class Checker {
  public:
    explicit Checker(std::span<const unsigned char> ttf) : file_{ttf, 0, ttf.size(), "the file"} {}

    void run(std::span<const std::uint32_t> codepoints) {
        const std::uint32_t version = file_.u32(0);
        if (version == 0x4F54544F)  // "OTTO"
            throw Bad{"it holds PostScript (CFF) outlines; only TrueType outlines are read"};
        if (version != 0x00010000 && version != 0x74727565)  // "true"
            throw Bad{"it is not a TrueType font"};
        // The library walks the whole directory for tables it may use later ("kern", "GPOS").
        file_.need(12, 16ull * file_.u16(4));
        const Span cmap = table("cmap", 4);
        head_ = table("head", 54);
        hhea_ = table("hhea", 36);
        hmtx_ = table("hmtx", 4);
        glyf_ = table("glyf", 0);
        loca_ = table("loca", 0);
        if (!present("glyf"))
            throw Bad{"it has no \"glyf\" table (only TrueType outlines are read)"};
        // Scales divide by this: zero would make every size infinite.
        unitsPerEm_ = head_.u16(head_.begin + 18);
        if (unitsPerEm_ < 16 || unitsPerEm_ > 16384)
            throw Bad{"its units per em (" + std::to_string(unitsPerEm_) + ") are not 16 to 16384"};
        locFormat_ = head_.u16(head_.begin + 50);
        if (locFormat_ > 1)
            throw Bad{"its \"loca\" format is unknown"};
        numGlyphs_ = present("maxp") ? table("maxp", 6).u16(table("maxp", 6).begin + 4) : 0xFFFF;
        longMetrics_ = hhea_.u16(hhea_.begin + 34);
        if (longMetrics_ == 0)
            throw Bad{"its \"hhea\" table lists no horizontal metrics"};
        indexMap_ = pickEncoding(cmap);

        std::set<std::uint32_t> glyphs = {0};  // the missing glyph is baked too
        for (const std::uint32_t cp : codepoints)
            glyphs.insert(glyphIndex(cmap, cp));
        for (const std::uint32_t g : glyphs) {
            if (g >= numGlyphs_ && g != 0)
                throw Bad{"its \"cmap\" maps to glyph " + std::to_string(g) + " of " + std::to_string(numGlyphs_)};
            metrics(g);
            (void)outline(g, 0);
        }
    }

  private:
    // Where stb_truetype finds a table: the first directory entry with the tag (0 means none).
    // Its offset and length must lie inside the file, and it must hold `minLength` bytes.
    Span table(const char* tag, std::uint64_t minLength) const {
        const std::uint16_t count = file_.u16(4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = 12 + 16ull * i;
            file_.need(entry, 16);
            if (std::equal(tag, tag + 4, file_.file.begin() + static_cast<std::ptrdiff_t>(entry))) {
                const std::uint64_t offset = file_.u32(entry + 8), length = file_.u32(entry + 12);
                if (offset == 0)
                    break;  // read as "no such table"
                if (offset + length > file_.file.size())
                    throw Bad{std::string("the \"") + tag + "\" table runs past the end of the file"};
                if (length < minLength)
                    throw Bad{std::string("the \"") + tag + "\" table is too short"};
                return Span{file_.file, offset, offset + length, tableName(tag)};
            }
        }
        if (minLength > 0)
            throw Bad{std::string("it has no \"") + tag + "\" table"};
        return Span{file_.file, 0, 0, tableName(tag)};
    }
    bool present(const char* tag) const {
        const Span s = table(tag, 0);
        return s.end > 0;
    }
    static const char* tableName(const char* tag) {
        static const std::map<std::string, std::string> names = {
            {"cmap", "the \"cmap\" table"}, {"head", "the \"head\" table"}, {"hhea", "the \"hhea\" table"},
            {"hmtx", "the \"hmtx\" table"}, {"glyf", "the \"glyf\" table"}, {"loca", "the \"loca\" table"},
            {"maxp", "the \"maxp\" table"}};
        return names.at(tag).c_str();
    }

    // The subtable stb_truetype uses: the last Unicode one in the list.
    std::uint64_t pickEncoding(const Span& cmap) const {
        const std::uint16_t count = cmap.u16(cmap.begin + 2);
        std::uint64_t chosen = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = cmap.begin + 4 + 8ull * i;
            const std::uint16_t platform = cmap.u16(record), encoding = cmap.u16(record + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                chosen = cmap.begin + cmap.u32(record + 4);
        }
        if (chosen == 0)
            throw Bad{"its \"cmap\" table has no Unicode mapping"};
        const std::uint16_t format = cmap.u16(chosen);
        if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
            throw Bad{"its \"cmap\" mapping is of format " + std::to_string(format) + ", which is not read"};
        return chosen;
    }

    // stb_truetype's look-up of a code point, read for read, with bounds.
    std::uint32_t glyphIndex(const Span& cmap, std::uint32_t cp) const {
        const std::uint64_t m = indexMap_;
        const std::uint16_t format = cmap.u16(m);
        if (format == 0) {
            const std::int32_t bytes = cmap.u16(m + 2);
            return static_cast<std::int64_t>(cp) < bytes - 6 ? cmap.u8(m + 6 + cp) : 0;
        }
        if (format == 6) {
            const std::uint32_t first = cmap.u16(m + 6), count = cmap.u16(m + 8);
            return cp >= first && cp < first + count ? cmap.u16(m + 10 + (cp - first) * 2ull) : 0;
        }
        if (format == 4) {
            const std::uint16_t segcount = cmap.u16(m + 6) >> 1;
            std::uint16_t searchRange = cmap.u16(m + 8) >> 1;
            std::uint16_t entrySelector = cmap.u16(m + 10);
            const std::uint16_t rangeShift = cmap.u16(m + 12) >> 1;
            const std::uint64_t endCount = m + 14;
            std::uint64_t search = endCount;
            if (cp > 0xFFFF)
                return 0;
            if (cp >= cmap.u16(search + rangeShift * 2ull))
                search += rangeShift * 2ull;
            search -= 2;
            while (entrySelector) {
                searchRange >>= 1;
                const std::uint16_t end = cmap.u16(search + searchRange * 2ull);
                if (cp > end)
                    search += searchRange * 2ull;
                --entrySelector;
            }
            search += 2;
            const auto item = static_cast<std::uint16_t>((search - endCount) >> 1);
            const std::uint16_t start = cmap.u16(m + 14 + segcount * 2ull + 2 + 2ull * item);
            const std::uint16_t last = cmap.u16(endCount + 2ull * item);
            if (cp < start || cp > last)
                return 0;
            const std::uint16_t offset = cmap.u16(m + 14 + segcount * 6ull + 2 + 2ull * item);
            if (offset == 0)
                return static_cast<std::uint16_t>(cp + static_cast<std::uint16_t>(
                                                            cmap.s16(m + 14 + segcount * 4ull + 2 + 2ull * item)));
            return cmap.u16(offset + (cp - start) * 2ull + m + 14 + segcount * 6ull + 2 + 2ull * item);
        }
        // Formats 12 and 13: groups of 12 bytes, searched by halves.
        const std::uint32_t groups = cmap.u32(m + 12);
        cmap.need(m + 16, 12ull * groups);
        std::int64_t low = 0, high = groups;
        while (low < high) {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint32_t startChar = cmap.u32(m + 16 + static_cast<std::uint64_t>(mid) * 12);
            const std::uint32_t endChar = cmap.u32(m + 16 + static_cast<std::uint64_t>(mid) * 12 + 4);
            if (cp < startChar) {
                high = mid;
            } else if (cp > endChar) {
                low = mid + 1;
            } else {
                const std::uint32_t startGlyph = cmap.u32(m + 16 + static_cast<std::uint64_t>(mid) * 12 + 8);
                return format == 12 ? startGlyph + (cp - startChar) : startGlyph;
            }
        }
        return 0;
    }

    // The advance and side bearing stb_truetype reads for a glyph.
    void metrics(std::uint32_t g) const {
        if (g < longMetrics_) {
            hmtx_.need(hmtx_.begin + 4ull * g, 4);
        } else {
            hmtx_.need(hmtx_.begin + 4ull * (longMetrics_ - 1), 2);
            hmtx_.need(hmtx_.begin + 4ull * longMetrics_ + 2ull * (g - longMetrics_), 2);
        }
    }

    // Where a glyph's outline starts in the file, or nullopt for an empty one.
    std::optional<std::uint64_t> glyphAt(std::uint32_t g) const {
        if (g >= numGlyphs_)
            return std::nullopt;
        std::uint64_t g1, g2;
        if (locFormat_ == 0) {
            g1 = glyf_.begin + loca_.u16(loca_.begin + g * 2ull) * 2ull;
            g2 = glyf_.begin + loca_.u16(loca_.begin + g * 2ull + 2) * 2ull;
        } else {
            g1 = glyf_.begin + loca_.u32(loca_.begin + g * 4ull);
            g2 = glyf_.begin + loca_.u32(loca_.begin + g * 4ull + 4);
        }
        if (g1 == g2)
            return std::nullopt;
        return g1;
    }

    // Walks a glyph's outline as stb_truetype decodes it; returns its coordinates' extents.
    Shape outline(std::uint32_t g, int depth) {
        if (auto it = done_.find(g); it != done_.end())
            return it->second;
        if (depth > 8)
            throw Bad{"a composite glyph nests more than 8 deep (or includes itself)"};
        if (!onPath_.insert(g).second)
            throw Bad{"composite glyph " + std::to_string(g) + " includes itself"};
        Shape extents;
        const auto at = glyphAt(g);
        if (at) {
            const std::int16_t contours = glyf_.s16(*at);
            // The box in the header sizes the glyph's place in the atlas: the packer fails on
            // one larger than the atlas, so a box may span at most kMaxBoxEm each way.
            const std::int32_t x0 = glyf_.s16(*at + 2), y0 = glyf_.s16(*at + 4);
            const std::int32_t x1 = glyf_.s16(*at + 6), y1 = glyf_.s16(*at + 8);
            if (x1 < x0 || y1 < y0 || x1 - x0 > kMaxBoxEm * unitsPerEm_ || y1 - y0 > kMaxBoxEm * unitsPerEm_)
                throw Bad{"glyph " + std::to_string(g) + " has a box of " + std::to_string(x1 - x0) + " x " +
                          std::to_string(y1 - y0) + " units (at most " + std::to_string(kMaxBoxEm) + " em each way)"};
            if (contours > 0)
                extents = simple(*at, contours);
            else if (contours < 0)
                extents = composite(*at, depth);
            // The rasteriser flattens every curve it is given: points far outside the box
            // would cost it memory by the distance. A box is a little loose at most.
            const double slack = unitsPerEm_;
            if ((!extents.x.empty() && (extents.x.lo < x0 - slack || extents.x.hi > x1 + slack)) ||
                (!extents.y.empty() && (extents.y.lo < y0 - slack || extents.y.hi > y1 + slack)))
                throw Bad{"glyph " + std::to_string(g) + " has points more than an em outside its box"};
        }
        onPath_.erase(g);
        done_[g] = extents;
        return extents;
    }

    Shape simple(std::uint64_t at, int contours) const {
        const std::uint64_t ends = at + 10;
        // Contour ends must rise: stb_truetype sizes its vertex buffer by the last one and
        // counts contours by them, so ends that fall let it write past the buffer.
        std::int32_t previous = -1;
        for (int k = 0; k < contours; ++k) {
            const std::uint16_t end = glyf_.u16(ends + 2ull * k);
            if (static_cast<std::int32_t>(end) <= previous)
                throw Bad{"a glyph's contour ends do not rise"};
            previous = end;
        }
        const std::uint32_t points = static_cast<std::uint32_t>(previous) + 1;
        const std::uint16_t instructions = glyf_.u16(ends + 2ull * contours);
        std::uint64_t p = ends + 2ull * contours + 2 + instructions;
        std::vector<std::uint8_t> flags(points);
        std::uint8_t flag = 0, repeat = 0;
        for (std::uint32_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                flag = glyf_.u8(p++);
                if (flag & 8)
                    repeat = glyf_.u8(p++);
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        // A contour whose one point is off the curve makes the decoder look one point past
        // the last.
        if (points >= 1 && !(flags[points - 1] & 1)) {
            const std::uint16_t lastStart =
                contours > 1 ? static_cast<std::uint16_t>(glyf_.u16(ends + 2ull * (contours - 2)) + 1) : 0;
            if (lastStart == points - 1)
                throw Bad{"a glyph ends with a contour of one point off the curve"};
        }
        Extent xs, ys;
        auto coordinates = [&](std::uint8_t shortBit, std::uint8_t sameBit, Extent& e) {
            std::int32_t v = 0;
            for (std::uint32_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit) {
                    const std::int16_t d = glyf_.u8(p++);
                    v += (flags[i] & sameBit) ? d : -d;
                } else if (!(flags[i] & sameBit)) {
                    v += glyf_.s16(p);
                    p += 2;
                }
                const auto stored = static_cast<std::int16_t>(v);  // as the decoder keeps it
                e.add(static_cast<double>(stored));
            }
        };
        coordinates(2, 16, xs);
        coordinates(4, 32, ys);
        return {xs, ys, points + 2ull * static_cast<std::uint64_t>(contours)};
    }

    Shape composite(std::uint64_t at, int depth) {
        std::uint64_t p = at + 10;
        Extent xs, ys;
        std::uint64_t vertices = 0;
        bool more = true;
        int parts = 0;
        while (more) {
            if (++parts > 64)
                throw Bad{"a composite glyph has more than 64 parts"};
            const std::uint16_t flags = glyf_.u16(p);
            const std::uint16_t part = glyf_.u16(p + 2);
            p += 4;
            if (!(flags & 2))
                throw Bad{"a composite glyph places a part by points, which is not read"};
            double e = 0, f = 0;
            if (flags & 1) {
                e = glyf_.s16(p);
                f = glyf_.s16(p + 2);
                p += 4;
            } else {
                e = static_cast<std::int8_t>(glyf_.u8(p));
                f = static_cast<std::int8_t>(glyf_.u8(p + 1));
                p += 2;
            }
            double a = 1, b = 0, c = 0, d = 1;
            if (flags & (1 << 3)) {
                a = d = glyf_.s16(p) / 16384.0;
                p += 2;
            } else if (flags & (1 << 6)) {
                a = glyf_.s16(p) / 16384.0;
                d = glyf_.s16(p + 2) / 16384.0;
                p += 4;
            } else if (flags & (1 << 7)) {
                a = glyf_.s16(p) / 16384.0;
                b = glyf_.s16(p + 2) / 16384.0;
                c = glyf_.s16(p + 4) / 16384.0;
                d = glyf_.s16(p + 6) / 16384.0;
                p += 8;
            }
            const Shape shape = outline(part, depth + 1);
            vertices += shape.vertices;
            if (vertices > kMaxVertices)
                throw Bad{"a composite glyph takes more than " + std::to_string(kMaxVertices) + " points"};
            if (!shape.x.empty() && !shape.y.empty()) {
                // The decoder maps each vertex by x' = m (a x + c y + e), y' = n (b x + d y + f),
                // its points and its control points, which are 0 on straight segments; every
                // result is stored as 16 bits.
                const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
                auto mapped = [](double k, const Extent& px, double u, const Extent& py, double v, double s) {
                    Extent r;
                    for (double x : {px.lo, px.hi})
                        for (double y : {py.lo, py.hi})
                            r.add(s * (k * x + u * y + v));
                    return r;
                };
                Extent px0 = shape.x, py0 = shape.y;
                px0.add(0.0);
                py0.add(0.0);
                const Extent wide_x = mapped(a, px0, c, py0, e, m), wide_y = mapped(b, px0, d, py0, f, n);
                if (wide_x.lo < -32768 || wide_x.hi > 32767 || wide_y.lo < -32768 || wide_y.hi > 32767)
                    throw Bad{"a composite glyph moves its parts past 16-bit coordinates"};
                xs.add(mapped(a, shape.x, c, shape.y, e, m));
                ys.add(mapped(b, shape.x, d, shape.y, f, n));
            }
            more = (flags & (1 << 5)) != 0;
        }
        return {xs, ys, vertices};
    }

    Span file_;
    Span head_, hhea_, hmtx_, glyf_, loca_;
    std::uint16_t locFormat_ = 0;
    std::int32_t unitsPerEm_ = 0;
    std::uint32_t numGlyphs_ = 0;
    std::uint16_t longMetrics_ = 0;
    std::uint64_t indexMap_ = 0;
    std::map<std::uint32_t, Shape> done_;
    std::set<std::uint32_t> onPath_;
};

}  // namespace

bool checkTrueType(std::span<const unsigned char> ttf, std::span<const std::uint32_t> codepoints,
                   std::string& why) {
    if (ttf.size() > kMaxFontFile) {
        why = "larger than " + std::to_string(kMaxFontFile) + " bytes";
        return false;
    }
    try {
        Checker(ttf).run(codepoints);
        return true;
    } catch (const Bad& bad) {
        why = bad.why;
        return false;
    }
}

}  // namespace dd::text
