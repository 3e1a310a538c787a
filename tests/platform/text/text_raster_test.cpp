// Text laid out and rasterised with the real DejaVu fonts, no GL: widths,
// wrapping, alignment, weight, UTF-8 handling and the edge cases of the input.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/sdl/text_cache.h"
#include "platform/text/text_raster.h"

namespace {

using platform::TextAlign;
using platform::sdl::TextImage;
using platform::sdl::TextRaster;

constexpr int kSize = 20;

// All tests in the suite share one raster, so the fonts are opened once and glyphs cached by one
// test are still there for the next. The helpers turn a rendered image into things that are easy
// to compare: widths, the text of its lines, the columns with ink and the total ink.
class TextRasterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { raster_ = new TextRaster(platform::sdl::kDefaultFont, platform::sdl::kDefaultBoldFont); }
    static void TearDownTestSuite() {
        delete raster_;
        raster_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so tests can use the raster
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(raster_->ok()) << "DejaVu fonts missing: install fonts-dejavu-core"; }

    static TextImage render(const std::string& text, int wrap = 0, TextAlign align = TextAlign::Start, bool bold = false,
                            int size = kSize) {
        TextImage img;
        // Fails the test when nothing is drawn, so this helper is only for text with something to
        // show. Tests of blank text call raster_->render directly.
        EXPECT_TRUE(raster_->render(text, size, bold, wrap, align, img)) << text;
        return img;
    }
    static int width(const std::string& text, bool bold = false) { return render(text, 0, TextAlign::Start, bold).width; }
    static std::vector<std::string> lineTexts(const std::string& text, const TextImage& img) {
        std::vector<std::string> out;
        // A line stores begin and end as byte offsets into the source text, end not included. The
        // text passed here must therefore be the one that was rendered; the newline or space at
        // which a line broke is in neither neighbour.
        for (const auto& l : img.lines) out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    // Coverage is one byte per pixel, row after row with no padding: in an image 50 wide, x 3 of
    // row 2 is at index 103. The coordinates are not checked.
    static int alpha(const TextImage& img, int x, int y) { return img.coverage[static_cast<std::size_t>(y) * img.width + x]; }
    /// Leftmost and rightmost columns with ink in the rows of one line; {-1, -1} when it has none.
    static std::pair<int, int> inkColumns(const TextImage& img, int line) {
        std::pair<int, int> r{-1, -1};
        for (int y = line * img.lineSkip; y < std::min(img.height, (line + 1) * img.lineSkip); ++y)
            for (int x = 0; x < img.width; ++x)
                if (alpha(img, x, y) > 0) {
                    if (r.first < 0 || x < r.first) r.first = x;
                    r.second = std::max(r.second, x);
                }
        return r;
    }
    static long ink(const TextImage& img) {
        // The sum of the coverage and not a count of pixels, so soft edges weigh in by their
        // strength and two renderings can be compared for weight or for lost parts.
        long sum = 0;
        for (std::uint8_t c : img.coverage) sum += c;
        return sum;
    }

    static TextRaster* raster_;
};
TextRaster* TextRasterTest::raster_ = nullptr;

TEST_F(TextRasterTest, OneLineGrowsWithItsTextAndHoldsItsCoverage) {
    int previous = 0;
    for (const std::string text : {"i", "il", "ill", "ill m", "ill mm", "ill mmW"}) {
        SCOPED_TRACE(text);
        const TextImage img = render(text);
        EXPECT_GT(img.width, previous);
        previous = img.width;
        // A single line takes exactly one line skip, with nothing added above or below.
        EXPECT_EQ(img.height, img.lineSkip);
        ASSERT_EQ(img.lines.size(), 1u);
        EXPECT_EQ(img.lines[0].width, img.width);
        ASSERT_EQ(img.coverage.size(), static_cast<std::size_t>(img.width) * img.height);
    }
    const TextImage img = render("ill mmW");
    int opaque = 0, clear = 0;
    for (std::uint8_t c : img.coverage) {
        // The comparison adds 1 or 0. Partly covered edge pixels count in neither total.
        opaque += c == 255;
        clear += c == 0;
    }
    // Stems land on whole pixels: many fully covered pixels, most of the block clear.
    EXPECT_GT(opaque, 4 * img.lineSkip);
    EXPECT_GT(clear, static_cast<int>(img.coverage.size()) / 2);
}

TEST_F(TextRasterTest, PairsTheFontKernsSitCloser) {
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{{"A", "V"}, {"T", "o"}, {"L", "T"}}) {
        SCOPED_TRACE(a + b);
        // Without kerning the pair would measure the sum of its two letters, so strictly less
        // shows that the pair was moved together.
        EXPECT_LT(width(a + b), width(a) + width(b));
    }
}

TEST_F(TextRasterTest, LineHeightComesFromTheFaceAndSizesStayInBounds) {
    for (int size : {8, 12, 20, 37, 64, 200}) {
        SCOPED_TRACE(size);
        const int skip = raster_->lineSkip(size, false);
        // The skip comes from the font, so only a range is asked for: at size 20 it may be 22 to
        // 26. The extra pixel above leaves room for rounding, which matters most at small sizes.
        EXPECT_GE(skip, size * 1.1);
        EXPECT_LE(skip, size * 1.25 + 1);
        EXPECT_EQ(render("Hi", 0, TextAlign::Start, false, size).lineSkip, skip);
    }
    // Sizes outside the range are clamped, not refused: 0 and -5 act as 1, and 100000 acts as
    // kMaxTextPixelSize.
    EXPECT_EQ(raster_->lineSkip(0, false), raster_->lineSkip(1, false));
    EXPECT_EQ(raster_->lineSkip(-5, true), raster_->lineSkip(1, true));
    EXPECT_EQ(raster_->lineSkip(100000, false), raster_->lineSkip(platform::sdl::kMaxTextPixelSize, false));
}

TEST_F(TextRasterTest, BoldIsWiderThanRegular) {
    for (const std::string text : {"Fortune Stride", "Play", "1234"}) {
        SCOPED_TRACE(text);
        const TextImage regular = render(text), bold = render(text, 0, TextAlign::Start, true);
        EXPECT_GT(bold.width, regular.width);
        EXPECT_GT(ink(bold), ink(regular));
    }
}

TEST_F(TextRasterTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
    // Wrap widths are measured with the font itself, so the cases sit right on the limit: at
    // exactly this width "one two" stays together, and one pixel less must split it.
    const int oneTwo = width("one two");
    struct Case {
        std::string text;
        int wrap;
        std::vector<std::string> lines;
    };
    // A wrap of 0 means that only newlines break the text. A break at spaces swallows the whole
    // run of them, and a space at the end does not count towards the width. Two newlines in a row
    // give an empty line between them, and a newline at the end gives an empty last line.
    const std::vector<Case> cases = {
        {"one two three", 0, {"one two three"}},
        {"one two three", oneTwo, {"one two", "three"}},
        {"one two three", oneTwo - 1, {"one", "two", "three"}},
        {"one    two", width("one"), {"one", "two"}},
        {"one two ", oneTwo, {"one two"}},
        {"one\ntwo\n\nthree", 0, {"one", "two", "", "three"}},
        {"one two\nthree", width("three"), {"one", "two", "three"}},
        {"one\n", 0, {"one", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / wrap " + std::to_string(c.wrap));
        const TextImage img = render(c.text, c.wrap);
        EXPECT_EQ(lineTexts(c.text, img), c.lines);
        // Empty lines take their height too: "one\ntwo\n\nthree" is four line skips high.
        EXPECT_EQ(img.height, static_cast<int>(c.lines.size()) * img.lineSkip);
        int widest = 0;
        for (const auto& l : img.lines) {
            if (c.wrap > 0) {
                EXPECT_LE(l.width, c.wrap);
            }
            widest = std::max(widest, l.width);
        }
        // The block is as wide as its widest line, not as wide as the wrap limit.
        EXPECT_EQ(img.width, widest);
        // Each line shows the same pixels as its words alone.
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // An empty string alone draws nothing, which the width helper would report as a
            // failure.
            if (!c.lines[i].empty()) {
                EXPECT_EQ(img.lines[i].width, width(c.lines[i])) << c.lines[i];
            }
        }
    }
}

TEST_F(TextRasterTest, AWordWiderThanTheWrapIsBrokenBetweenCharacters) {
    struct Case {
        std::string text;
        int wrap;
        std::string firstLine;
    };
    // In the second case the long word does not start in the room left beside "ab": the line
    // breaks at the space first, and the word is cut only on lines of its own.
    const std::vector<Case> cases = {
        {"abcdefghijkl", width("abcde"), "abcde"},
        {"ab abcdefghijkl", width("abcde"), "ab"},
        {"abcdefgh", 1, "a"}, // narrower than any glyph: one glyph a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / wrap " + std::to_string(c.wrap));
        const TextImage img = render(c.text, c.wrap);
        const auto lines = lineTexts(c.text, img);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.firstLine);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            joined += (i > 0 && c.text[img.lines[i].begin - 1] == ' ') ? " " + lines[i] : lines[i];
            // A single character may be wider than the limit. Each line has to take at least one,
            // or a wrap of 1 pixel would never get through the text.
            EXPECT_TRUE(img.lines[i].width <= c.wrap || lines[i].size() == 1) << lines[i];
        }
        EXPECT_EQ(joined, c.text);
        EXPECT_EQ(img.height, static_cast<int>(lines.size()) * img.lineSkip);
    }
}

TEST_F(TextRasterTest, EachLineIsAlignedWithinTheBlock) {
    const std::string text = "a long first line\nmid\nlast one";
    for (TextAlign align : {TextAlign::Start, TextAlign::Center, TextAlign::End}) {
        SCOPED_TRACE(static_cast<int>(align));
        const TextImage img = render(text, 0, align);
        ASSERT_EQ(img.lines.size(), 3u);
        // The first line is the longest, so it sets the block's width and the other two have room
        // to move.
        EXPECT_EQ(img.width, img.lines[0].width);
        for (int i = 0; i < 3; ++i) {
            const auto& l = img.lines[static_cast<std::size_t>(i)];
            const int expected = align == TextAlign::Start ? 0 : align == TextAlign::Center ? (img.width - l.width) / 2 : img.width - l.width;
            EXPECT_EQ(l.x, expected) << "line " << i;
            // The ink sits in the line's place, within a glyph's side bearing.
            const auto [left, right] = inkColumns(img, i);
            // A line at x 30 and 40 wide must have its first ink in columns 30 to 33 and its last
            // in 66 to 69. The slack is there because glyphs leave a little empty space at their
            // sides; the right column is inclusive, hence the strict comparison.
            EXPECT_GE(left, l.x);
            EXPECT_LE(left, l.x + 3);
            EXPECT_LT(right, l.x + l.width);
            EXPECT_GE(right, l.x + l.width - 4);
        }
    }
}

TEST_F(TextRasterTest, DescendersOfTheLastLineAreNotCut) {
    for (int size : {9, 12, 20}) {
        SCOPED_TRACE(size);
        const TextImage first = render("gjpqy\na", 0, TextAlign::Start, false, size);
        const TextImage last = render("a\ngjpqy", 0, TextAlign::Start, false, size);
        const TextImage a = render("a", 0, TextAlign::Start, false, size);
        // Both texts have the same glyphs in swapped order. If the bottom of the block cut the
        // tails of "gjpqy" on the last line, its total would be smaller.
        EXPECT_EQ(ink(first), ink(last));
        // Two equal lines must hold exactly twice the ink of one, so glyphs are neither clipped
        // nor changed by their line's position.
        EXPECT_EQ(ink(a), ink(render("a\na", 0, TextAlign::Start, false, size)) / 2);
        // Only a lower bound, so a block with extra rows under its last line passes too.
        EXPECT_GE(last.height, 2 * last.lineSkip);
    }
}

TEST_F(TextRasterTest, Utf8DecodesValidSequencesAndReplacesEachBadPartOnce) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    // One U+FFFD stands for the longest start of a valid sequence, or for a single byte that
    // cannot start or continue one. E2 82 is a proper beginning cut short, so it gives one. In E0
    // 80 AF the 80 may not follow E0, so the three bytes fail one by one and give three.
    const std::vector<Case> cases = {
        {"a\xC3\xA9", U"a\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"\xC3", U"\uFFFD"},                         // cut at the end
        {"\xE2\x82", U"\uFFFD"},                     // cut at the end, one bad part
        {"\xC3(", U"\uFFFD("},                       // a lead byte without its follower
        {"\x80\xBF", U"\uFFFD\uFFFD"},               // lone continuation bytes
        {"\xC0\xAF", U"\uFFFD\uFFFD"},               // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},     // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},     // a surrogate half
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xFF\xFEz", U"\uFFFD\uFFFDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::u32string decoded;
        // nextCodePoint moves pos past what it has read. It must advance on bad bytes as well, or
        // this loop would not end.
        for (std::size_t pos = 0; pos < c.bytes.size();) decoded.push_back(platform::sdl::nextCodePoint(c.bytes, pos));
        EXPECT_EQ(decoded, c.decoded);
    }
}

TEST_F(TextRasterTest, MultiByteAndInvalidTextRenders) {
    EXPECT_GT(width("\xC3\xA9t\xC3\xA9"), width("t")); // "été"
    EXPECT_GT(ink(render("\xC3\xA9")), ink(render("e"))); // the accent is drawn
    // Bad bytes show as the replacement character, also when cut off at the very end.
    for (const std::string bad : {"a\xFF" "b", "a\xE2\x82" "b", "ab\xF0\x9F\x98"}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        // EF BF BD is U+FFFD in UTF-8. A sample ending in "b" has its bad bytes in the middle, the
        // other one at the very end. The literals are split before "b" because a hex escape would
        // otherwise take that letter as another digit.
        const std::string replaced = bad.back() == 'b' ? "a\xEF\xBF\xBD" "b" : "ab\xEF\xBF\xBD";
        const TextImage got = render(bad), want = render(replaced);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.coverage, want.coverage);
    }
}

TEST_F(TextRasterTest, TextWithNothingToShowGivesNoBlock) {
    for (const std::string text : {"", "\n", "\n\n", "   ", " \n ", "\r\x01"}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // Starts from an image that holds a drawn word, so the checks below show that render
        // clears all of it when it returns false, and does not just leave it alone.
        TextImage img = render("leftover");
        EXPECT_FALSE(raster_->render(text, kSize, false, 0, TextAlign::Center, img));
        EXPECT_EQ(img.width, 0);
        EXPECT_EQ(img.height, 0);
        EXPECT_TRUE(img.coverage.empty());
        EXPECT_TRUE(img.lines.empty());
    }
}

TEST_F(TextRasterTest, GlyphCachesOfOldSizesAreDroppedAndRebuiltTheSame) {
    const TextImage before = render("Fortune Stride", 0, TextAlign::Start, true, 30);
    // Goes through 48 sizes, 8 to 196 in steps of 4, far more than the ten that may stay cached.
    // Size 30 is not among them, so the loop does not refresh it before it is drawn again below.
    for (int size = 8; size < 200; size += 4) render("Fortune Stride", 0, TextAlign::Start, true, size);
    EXPECT_LE(raster_->cachedSizes(), 10u);
    const TextImage after = render("Fortune Stride", 0, TextAlign::Start, true, 30);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.coverage, before.coverage);
}

TEST(TextRasterFonts, AMissingFontDrawsNothingAndAMissingBoldFallsBackToRegular) {
    // These rasters get their own font paths, which is why the test does not use the shared
    // fixture.
    TextRaster none("/nonexistent/font.ttf", "/nonexistent/bold.ttf");
    EXPECT_FALSE(none.ok());
    TextImage img;
    EXPECT_FALSE(none.render("Play", kSize, false, 0, TextAlign::Center, img));
    // Without a font there is no line height to ask for, so the requested size is returned.
    EXPECT_EQ(none.lineSkip(kSize, false), kSize);

    TextRaster noBold(platform::sdl::kDefaultFont, "/nonexistent/bold.ttf");
    ASSERT_TRUE(noBold.ok());
    TextImage bold, regular;
    ASSERT_TRUE(noBold.render("Play", kSize, true, 0, TextAlign::Center, bold));
    ASSERT_TRUE(noBold.render("Play", kSize, false, 0, TextAlign::Center, regular));
    // The fallback uses the regular glyphs as they are, with no artificial thickening, so the two
    // images match in all pixels.
    EXPECT_EQ(bold.coverage, regular.coverage);
}

// Labels too long for their box: the texts a player saw spill, fitted into boxes of their size.
TEST_F(TextRasterTest, ARunTooBigForItsBoxShrinksThenWrapsOrIsCutWithAnEllipsis) {
    struct Case {
        const char* what;
        std::string text;
        int size, wrap, boxWidth, boxHeight;
        bool bold;
        const char* expectText; ///< null: the text is kept whole
        bool shrinks;
    };
    const Case cases[] = {
        {"fits: kept as it is", "Spin", 40, 0, 400, 60, true, nullptr, false},
        {"a button caption a little too wide", "Daily Reward", 46, 0, 270, 60, true, nullptr, true},
        {"a countdown in its pill", "Close in 2", 36, 0, 150, 50, false, nullptr, true},
        {"a four-digit score in a badge", "1030", 84, 0, 200, 120, true, nullptr, true},
        {"far too long for one line", "Reward :1,236,000,000 coins and a lot more besides", 40, 0, 300, 60, false,
         "\u2026", true},
        {"wrapped text too tall for its card", "Steer for the riches and keep out of the rubbish, every day.", 40,
         300, 300, 120, false, nullptr, true},
        {"nothing to show", "", 40, 0, 10, 10, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::sdl::FittedRun run =
            platform::sdl::fitRun(*raster_, c.text, c.size, c.bold, c.wrap, TextAlign::Center, c.boxWidth, c.boxHeight);
        // A run that fits keeps its size exactly, so a smaller one appears only where the case
        // expects it.
        EXPECT_EQ(run.pixelSize < c.size, c.shrinks);
        // The floor is 60% of the requested size, rounded down: a caption of size 46 may go to 27
        // but no lower. Text that is still too big there has to be cut.
        EXPECT_GE(run.pixelSize, static_cast<int>(c.size * 0.6f)); // never below the floor
        if (c.expectText) {
            // The ellipsis U+2026 takes three bytes in UTF-8, which is the 3 used here and in the
            // next two checks.
            ASSERT_GE(run.text.size(), 3u);
            EXPECT_EQ(run.text.substr(run.text.size() - 3), c.expectText);
            // Searching backwards from position 0 can only match at the start, so this is a test
            // for a prefix: the cut drops the end of the text and changes nothing before it.
            EXPECT_EQ(c.text.rfind(run.text.substr(0, run.text.size() - 3), 0), 0u); // a prefix of the text
        } else {
            EXPECT_EQ(run.text, c.text);
        }
        // Empty text passes through fitRun unchanged, but render returns false for it, so there is
        // no image to measure.
        if (c.text.empty()) continue;
        TextImage img;
        // Drawn with the size and wrap that fitRun returned and not those of the case, so what
        // gets measured is the fitted run itself.
        ASSERT_TRUE(raster_->render(run.text, run.pixelSize, c.bold, run.wrapPixels, TextAlign::Center, img));
        if (c.wrap > 0) {
            // A wrapped run is held to the height of its box, since wrapping already limits its
            // width. A run on one line is held to the width instead.
            EXPECT_LE(static_cast<int>(img.lines.size()) * img.lineSkip, c.boxHeight);
        } else {
            EXPECT_LE(img.width, c.boxWidth);
        }
    }
}

} // namespace
