// The GL renderer in a real window under Xvfb (Mesa's software GL): shader
// programs stored by one start draw exactly the frame that freshly compiled
// ones draw, a damaged or foreign store is compiled again and replaced, a
// picture drawn small shows the average of its pixels (its mipmaps), shapes
// have edges smoothed over about a pixel, on screen and in the world, plain
// shapes keep their look in the cheaper program of their own, and meshes show
// their lit outer faces under either handedness of camera.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_cache.h"
#include "support/test_engine.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kSize = 160;

/// A mesh in one flat colour, no light on it and no shadow: what the checks of single pixels draw.
MeshDraw flatMesh(MeshKind kind, const glm::mat4& transform, Color color) {
    MeshDraw m;
    m.kind = kind;
    m.transform = transform;
    m.color = color;
    m.unlit = true;
    m.castShadow = false;
    return m;
}

/// A lit sphere and an unlit box under a camera, a picture of fine red and blue stripes drawn at a quarter of
/// its size, and a label: every program and texture path the renderer has.
DrawList testFrame() {
    DrawList list;
    list.screenWidth = kSize;
    list.screenHeight = kSize;
    list.hasCamera = true;
    list.camera.position = {0, 1, -6};
    list.camera.view = glm::lookAt(list.camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
    list.camera.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 50.0f);
    MeshDraw sphere;
    sphere.kind = MeshKind::Sphere;
    sphere.transform = glm::translate(glm::mat4(1.0f), {-1.2f, 0.6f, 0});
    sphere.color = {0.2f, 0.8f, 0.3f, 1};
    list.meshes.push_back(sphere);
    MeshDraw box;
    box.transform = glm::translate(glm::mat4(1.0f), {1.2f, 0.6f, 0});
    box.color = {1, 0, 0, 1};
    box.unlit = true;
    list.meshes.push_back(box);

    std::vector<std::uint8_t> stripes(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &stripes[static_cast<std::size_t>(y * 64 + x) * 4];
            p[0] = x % 2 == 0 ? 255 : 0;
            p[1] = 0;
            p[2] = x % 2 == 0 ? 0 : 255;
            p[3] = 255;
        }
    }
    ScreenImage picture;
    picture.rect = {8, 8, 16, 16};
    picture.sprite.image = makeImage(64, 64, std::move(stripes));
    list.screen.emplace_back(picture);
    ScreenText label;
    label.text = "Stored";
    label.rect = {40, 120, 110, 30};
    label.fontSize = 20;
    list.screen.emplace_back(label);
    return list;
}

/// White discs on black: one on screen, one turned a little, and a particle seen through the camera.
DrawList discsFrame() {
    DrawList list;
    list.screenWidth = kSize;
    list.screenHeight = kSize;
    list.camera.clearColor = {0, 0, 0, 1};
    list.hasCamera = true;
    list.camera.position = {0, 0, -6};
    list.camera.view = glm::lookAt(list.camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
    list.camera.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 50.0f);
    ParticleBatch batch;
    batch.sprite.shape = SpriteShape::Circle;
    batch.particles.push_back({glm::vec3(0, -1.5f, 0), 1.6f, 0.0f, Color{1, 1, 1, 1}});
    list.particles.push_back(batch);
    ScreenImage disc;
    disc.rect = {10, 10, 50, 50};
    disc.sprite.shape = SpriteShape::Circle;
    list.screen.emplace_back(disc);
    ScreenImage turned = disc;
    turned.rect = {90, 10, 50, 50};
    turned.rotation = {0.4f, {115, 35}};
    list.screen.emplace_back(turned);
    return list;
}

struct Drawn {
    std::vector<std::uint8_t> pixels; ///< RGBA rows top to bottom
    int loaded = 0;                   ///< programs that came from the store
    int compiled = 0;
    int drawCalls = 0;
    int triangles = 0;
    std::string error; ///< why the window or the renderer did not start
};

class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string binary = testing_support::findXvfb();
        if (binary.empty()) return;
        server_ = new testing_support::XvfbServer(binary);
        if (const char* d = std::getenv("DISPLAY")) savedDisplay_ = d;
        setenv("DISPLAY", server_->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (savedDisplay_.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", savedDisplay_.c_str(), 1);
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    }

    /// One start in a process of its own, as the game makes it: a window, a renderer keeping its programs in
    /// `store`, one frame drawn and read back. (The X and GL libraries keep a few allocations to the end of a
    /// process; the child ends without the leak check, so those do not count against this test.)
    static Drawn drawOnce(const fs::path& store, const std::function<DrawList()>& frame = testFrame) {
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const Drawn d = drawHere(store, frame);
            const int head[6] = {d.loaded, d.compiled, static_cast<int>(d.pixels.size()), static_cast<int>(d.error.size()),
                                 d.drawCalls, d.triangles};
            std::string out(reinterpret_cast<const char*>(head), sizeof head);
            out.append(d.pixels.begin(), d.pixels.end());
            out += d.error;
            for (std::size_t at = 0; at < out.size();) {
                const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        std::string in;
        char buf[65536];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) in.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        Drawn d;
        int head[6] = {};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || in.size() < sizeof head) {
            ADD_FAILURE() << "the drawing process did not finish";
            return d;
        }
        std::memcpy(head, in.data(), sizeof head);
        d.loaded = head[0];
        d.compiled = head[1];
        d.drawCalls = head[4];
        d.triangles = head[5];
        d.pixels.assign(in.begin() + sizeof head, in.begin() + static_cast<std::ptrdiff_t>(sizeof head) + head[2]);
        d.error = in.substr(sizeof head + static_cast<std::size_t>(head[2]));
        EXPECT_EQ(d.error, "");
        return d;
    }

    static Drawn drawHere(const fs::path& store, const std::function<DrawList()>& frame) {
        Drawn out;
        sdl::WindowOptions options;
        options.width = kSize;
        options.height = kSize;
        options.vsync = false;
        auto window = sdl::Window::open(options, out.error);
        if (!window) return out;
        auto renderer = sdl::GlRenderer::create(window->isGles(), out.error, store);
        if (!renderer) return out;
        renderer->draw(frame(), window->pixelWidth(), window->pixelHeight());
        int w = 0, h = 0;
        out.pixels = renderer->readPixels(w, h);
        out.loaded = renderer->programsLoaded();
        out.compiled = renderer->programsCompiled();
        out.drawCalls = renderer->lastFrame().drawCalls;
        out.triangles = static_cast<int>(renderer->lastFrame().triangles);
        return out;
    }

    static std::vector<fs::path> storedFiles(const fs::path& store) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(store, ec)) files.push_back(entry.path());
        return files;
    }

    testing_support::TempDir dir_;

private:
    static inline testing_support::XvfbServer* server_ = nullptr;
    static inline std::string savedDisplay_;
};

TEST_F(GlRendererTest, StoredProgramsDrawTheSameFrameAsCompiledOnes) {
    const fs::path store = fs::path(dir_.path()) / "gl-programs";
    const Drawn first = drawOnce(store);
    EXPECT_EQ(first.compiled, 3);
    EXPECT_EQ(first.loaded, 0);
    ASSERT_EQ(storedFiles(store).size(), 3u) << "one file for each of the three programs";

    const Drawn later = drawOnce(store);
    EXPECT_EQ(later.loaded, 3);
    EXPECT_EQ(later.compiled, 0);
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_TRUE(later.pixels == first.pixels) << "a stored program draws differently";

    // Without a store every start compiles, and nothing is written.
    const Drawn unstored = drawOnce({});
    EXPECT_EQ(unstored.compiled, 3);
    EXPECT_TRUE(unstored.pixels == first.pixels);
}

TEST_F(GlRendererTest, ADamagedOrForeignStoreIsCompiledAgainAndReplaced) {
    const fs::path reference = fs::path(dir_.path()) / "reference";
    const Drawn expected = drawOnce(reference);
    ASSERT_FALSE(expected.pixels.empty());

    const auto rewrite = [](const fs::path& file, const std::function<void(std::string&)>& change) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut short", [](std::string& b) { b.resize(12); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"not ours at all", [](std::string& b) { b.assign(b.size(), '\x5a'); }},
        {"made by another driver or from other sources", [](std::string& b) { b[9] = static_cast<char>(b[9] ^ 0x40); }},
        {"length that disagrees with the file", [](std::string& b) { b.append("tail"); }},
        {"driver's binary damaged", [](std::string& b) { b[b.size() / 2 + 40] = static_cast<char>(b[b.size() / 2 + 40] ^ 0x10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path store = fs::path(dir_.path()) / "damaged";
        fs::remove_all(store);
        fs::copy(reference, store);
        for (const fs::path& file : storedFiles(store)) rewrite(file, c.damage);

        const Drawn repaired = drawOnce(store);
        EXPECT_EQ(repaired.compiled, 3);
        EXPECT_TRUE(repaired.pixels == expected.pixels);
        const Drawn after = drawOnce(store);
        EXPECT_EQ(after.loaded, 3) << "the damaged files were not replaced";
    }
}

TEST_F(GlRendererTest, APictureDrawnSmallShowsTheAverageOfItsPixels) {
    const Drawn frame = drawOnce({});
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
    // The one-pixel red and blue stripes, four to a screen pixel, blend to purple rather than flicker.
    for (const auto& [x, y] : {std::pair{12, 12}, {16, 16}, {20, 19}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const std::uint8_t* p = &frame.pixels[static_cast<std::size_t>(y * kSize + x) * 4];
        EXPECT_NEAR(p[0], 128, 12);
        EXPECT_LE(p[1], 8);
        EXPECT_NEAR(p[2], 128, 12);
    }
}

TEST_F(GlRendererTest, ShapeEdgesAreSmoothedOverAboutAPixel) {
    const Drawn frame = drawOnce({}, discsFrame);
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
    const auto red = [&](int x, int y) { return static_cast<int>(frame.pixels[static_cast<std::size_t>(y * kSize + x) * 4]); };
    // Each row through a disc: black, then a few grey pixels, white inside, a few grey, black. Hard edges would
    // have no grey; edges smoothed over the wrong size (far off, or zero) would have many or be grey all over.
    for (const auto& [name, x0, x1, y0, y1] : {std::tuple{"screen", 4, 66, 20, 50}, {"turned", 84, 146, 20, 50},
                                              {"world", 40, 120, 100, 140}}) {
        SCOPED_TRACE(name);
        int rows = 0, grey = 0;
        for (int y = y0; y < y1; y += 3) {
            int white = 0;
            for (int x = x0; x < x1; ++x) {
                const int v = red(x, y);
                white += v > 235;
                grey += v > 20 && v <= 235;
            }
            EXPECT_EQ(red(x0, y), 0);
            EXPECT_EQ(red(x1 - 1, y), 0);
            if (white > 0) ++rows;
        }
        ASSERT_GT(rows, 4) << "the disc is missing";
        const double perEdge = static_cast<double>(grey) / (2.0 * rows);
        EXPECT_GE(perEdge, 0.5);
        EXPECT_LE(perEdge, 2.5);
    }
}

TEST_F(GlRendererTest, MeshesShowTheirLitOuterFacesUnderEitherCamera) {
    // Each closed primitive in a row, lit from the camera: the outer face toward the camera is bright; were it
    // culled instead, the far inner face would show, turned from the light and dark.
    const std::vector<MeshKind> kinds{MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Cone};
    const glm::vec3 eye{0, 0, -8};
    for (const auto& [name, leftHanded, mirrored] : {std::tuple{"right-handed camera", false, false},
                                                     {"left-handed camera", true, false},
                                                     {"mirrored meshes", false, true}}) {
        SCOPED_TRACE(name);
        const glm::mat4 view = leftHanded ? glm::lookAtLH(eye, glm::vec3(0), glm::vec3(0, 1, 0))
                                          : glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0));
        const glm::mat4 projection = leftHanded ? glm::perspectiveLH_NO(glm::radians(50.0f), 1.0f, 0.1f, 50.0f)
                                                : glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 50.0f);
        std::vector<glm::vec3> centres;
        for (std::size_t i = 0; i < kinds.size(); ++i) centres.emplace_back(-3.2f + 1.6f * static_cast<float>(i), 0, 0);
        const float flip = mirrored ? -1.0f : 1.0f;
        const auto frame = [&] {
            DrawList list;
            list.screenWidth = kSize;
            list.screenHeight = kSize;
            list.hasCamera = true;
            list.camera = {view, projection, eye, {0, 0, 0, 1}};
            list.light.direction = -eye; // from the camera
            list.light.ambient = {0.05f, 0.05f, 0.05f, 1};
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                MeshDraw m;
                m.kind = kinds[i];
                m.transform = glm::scale(glm::translate(glm::mat4(1.0f), centres[i]), glm::vec3(flip, 1, 1));
                m.color = {1, 1, 1, 1};
                list.meshes.push_back(m);
            }
            return list;
        };
        const Drawn drawn = drawOnce({}, frame);
        ASSERT_EQ(drawn.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            SCOPED_TRACE("primitive " + std::to_string(i));
            const glm::vec4 clip = projection * view * glm::vec4(centres[i], 1.0f);
            const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
            const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kSize);
            EXPECT_GT(drawn.pixels[static_cast<std::size_t>(y * kSize + x) * 4], 120); // a face turned from the light reads under 40
        }
    }
}

// The haze follows each pixel's distance from the camera, worked out from where the pixel lies on screen and its
// depth: unlit white boxes off to either side at several depths, on a black sky, each show white less the haze's
// share at their front face's centre.
TEST_F(GlRendererTest, MeshesFadeIntoTheSkyByTheirDistanceFromTheCamera) {
    const float hazeFrom = 10.0f, hazeTo = 30.0f;
    const std::vector<glm::vec3> centres{{0, -1.2f, 6}, {-5.25f, 0.8f, 15}, {7, -1, 20}, {-8.4f, -2.4f, 24}};
    for (const auto& [name, leftHanded] : {std::pair{"right-handed camera", false}, {"left-handed camera", true}}) {
        SCOPED_TRACE(name);
        const glm::vec3 eye{0, 0, 0}, ahead{0, 0, 1};
        const glm::mat4 view = leftHanded ? glm::lookAtLH(eye, ahead, glm::vec3(0, 1, 0)) : glm::lookAt(eye, ahead, glm::vec3(0, 1, 0));
        const glm::mat4 projection = leftHanded ? glm::perspectiveLH_NO(glm::radians(50.0f), 1.0f, 0.1f, 100.0f)
                                                : glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 100.0f);
        const auto frame = [&] {
            DrawList list;
            list.screenWidth = kSize;
            list.screenHeight = kSize;
            list.hasCamera = true;
            list.camera = {view, projection, eye, {0, 0, 0, 1}, hazeFrom, hazeTo};
            list.light.groundHeight = -50.0f;
            for (const glm::vec3& c : centres) {
                list.meshes.push_back(flatMesh(MeshKind::Box, glm::translate(glm::mat4(1.0f), c), {1, 1, 1, 1}));
            }
            return list;
        };
        const Drawn drawn = drawOnce({}, frame);
        ASSERT_EQ(drawn.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
        for (const glm::vec3& c : centres) {
            SCOPED_TRACE("box at z " + std::to_string(c.z));
            const glm::vec4 clip = projection * view * glm::vec4(c, 1.0f);
            const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
            const int y = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kSize);
            // The ray to the box's centre meets its front face (toward the camera) half a unit nearer in z.
            const float d = glm::length(c) * (c.z - 0.5f) / c.z;
            const float t = std::clamp((d - hazeFrom) / (hazeTo - hazeFrom), 0.0f, 1.0f);
            const float expected = 255.0f * (1.0f - t * t * (3.0f - 2.0f * t));
            EXPECT_NEAR(drawn.pixels[static_cast<std::size_t>(y * kSize + x) * 4], expected, 4.0f);
        }
    }
}

} // namespace

namespace {

constexpr float kLabelX = 20, kLabelY = 100, kLabelSize = 20;

/// A screen of pictures, shapes and labels in turn, on black; a white label, "Fortune", sits at kLabelX, kLabelY.
/// Big labels first fill the glyph atlas's page when `fillPage` is set, so the last label goes on a fresh one.
DrawList labelsFrame(bool fillPage) {
    DrawList list;
    list.screenWidth = kSize;
    list.screenHeight = kSize;
    list.camera.clearColor = {0, 0, 0, 1};
    const ImageHandle picture = makeImage(2, 2, std::vector<std::uint8_t>(16, 200));
    const auto label = [&](std::string text, Rect rect, float size) {
        ScreenText t;
        t.text = std::move(text);
        t.rect = rect;
        t.fontSize = size;
        t.align = TextAlign::Start;
        t.verticalAlign = TextAlign::Start;
        list.screen.emplace_back(t);
    };
    if (fillPage) {
        for (const char* big : {"ABCDEFG", "HIJKLMN", "OPQRSTU", "VWXYZ@&"}) label(big, {-4000, 0, 4000, 400}, 300);
    }
    for (int i = 0; i < 3; ++i) {
        ScreenImage img;
        img.rect = {4.0f + 40.0f * static_cast<float>(i), 4, 30, 30};
        img.sprite.image = picture;
        list.screen.emplace_back(img);
        label(std::to_string(i + 1), {4.0f + 40.0f * static_cast<float>(i), 40, 30, 20}, 14);
        ScreenImage shape;
        shape.rect = {4.0f + 40.0f * static_cast<float>(i), 130, 20 + 5.0f * static_cast<float>(i), 20};
        shape.sprite.shape = i % 2 == 0 ? SpriteShape::RoundedRect : SpriteShape::Circle;
        list.screen.emplace_back(shape);
    }
    label("Fortune", {kLabelX, kLabelY, 130, 30}, kLabelSize);
    return list;
}

} // namespace

// A screen's pictures, shapes and labels share one call (the glyph atlas holds every label's glyphs), and a
// label drawn from the atlas shows the coverage the text raster gives its run, also after the atlas has had
// to start a fresh page within the frame.
TEST_F(GlRendererTest, LabelsPicturesAndShapesGoInOneCallAndTextShowsItsCoverage) {
    sdl::TextRaster raster(sdl::kDefaultFont, sdl::kDefaultBoldFont);
    ASSERT_TRUE(raster.ok());
    sdl::TextImage block;
    ASSERT_TRUE(raster.render("Fortune", static_cast<int>(kLabelSize), false, 0, TextAlign::Start, block));
    for (const bool fillPage : {false, true}) {
        SCOPED_TRACE(fillPage ? "after a fresh page" : "one page");
        const Drawn frame = drawOnce({}, [&] { return labelsFrame(fillPage); });
        ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
        if (fillPage) {
            EXPECT_GE(frame.drawCalls, 2) << "the big labels did not fill the page";
        } else {
            EXPECT_EQ(frame.drawCalls, 1);
        }
        // Where two glyphs' ink overlaps (a kerned pair) the block keeps the stronger coverage and the atlas's
        // quads blend over each other, a little more; nowhere may a label show less than its block.
        int lighter = 0, darker = 0;
        for (int y = 0; y < block.height; ++y) {
            for (int x = 0; x < block.width; ++x) {
                const int want = block.coverage[static_cast<std::size_t>(y * block.width + x)];
                const std::size_t at = static_cast<std::size_t>((static_cast<int>(kLabelY) + y) * kSize + static_cast<int>(kLabelX) + x) * 4;
                const int got = frame.pixels[at];
                lighter += got > want + 1;
                darker += got < want - 1;
            }
        }
        EXPECT_EQ(darker, 0) << "the label's pixels are not its run's coverage";
        EXPECT_LE(lighter, 4) << "more than the overlaps of kerned pairs differ";
    }
}

TEST_F(GlRendererTest, AFlatBoxOrCylinderShowsItsFaceFromAboveAndFromBelow) {
    // A thin slab and a thin disc, far enough that their sides are under a pixel tall: drawn as the face toward
    // the camera alone, from either side, in their own colour; nearer (their sides a few pixels tall) whole.
    const struct {
        const char* name;
        MeshKind kind;
        float thickness;
        int mostTriangles;
    } cases[] = {
        {"flat box", MeshKind::Box, 0.004f, 2},
        {"flat cylinder", MeshKind::Cylinder, 0.002f, 22},
        {"box with sides", MeshKind::Box, 0.4f, 6}, // the three faces toward the camera
        {"cylinder with sides", MeshKind::Cylinder, 0.2f, 96},
    };
    for (const auto& c : cases) {
        for (const float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::string(c.name) + (side > 0 ? " from above" : " from below"));
            const glm::vec3 eye{0, 6 * side, -6};
            const auto frame = [&] {
                DrawList list;
                list.screenWidth = kSize;
                list.screenHeight = kSize;
                list.hasCamera = true;
                list.camera = {glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0)),
                               glm::perspective(glm::radians(50.0f), 1.0f, 0.1f, 50.0f), eye, {0, 0, 0, 1}};
                list.meshes.push_back(flatMesh(
                    c.kind, glm::rotate(glm::scale(glm::mat4(1.0f), glm::vec3(3, c.thickness, 3)), 0.3f, glm::vec3(0, 1, 0)), {1, 0, 0, 1}));
                return list;
            };
            const Drawn drawn = drawOnce({}, frame);
            ASSERT_EQ(drawn.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
            const std::uint8_t* mid = &drawn.pixels[static_cast<std::size_t>((kSize / 2) * kSize + kSize / 2) * 4];
            EXPECT_EQ(mid[0], 255);
            EXPECT_EQ(mid[1], 0);
            EXPECT_LE(drawn.triangles, c.mostTriangles);
            EXPECT_GT(drawn.triangles, c.mostTriangles / 2);
        }
    }
}

namespace {

// Plain shapes (no picture, no glyphs, no radial fill, no star) have a cheaper program of their own: one big
// enough takes a call of its own even after a label, and each shape and fill comes out as the full program drew it.
TEST_F(GlRendererTest, BigPlainShapesTakeACallOfTheirOwnAndKeepTheirShapeAndFill) {
    const auto frame = [] {
        DrawList list;
        list.screenWidth = kSize;
        list.screenHeight = kSize;
        list.camera.clearColor = {0, 0, 0, 1};
        ScreenText label; // off screen: only the full program's batch under way matters
        label.text = "ab";
        label.rect = {-200, 0, 100, 20};
        label.fontSize = 14;
        list.screen.emplace_back(label);
        const auto cell = [&](int column, int row, SpriteShape shape, FillMethod fill = FillMethod::None, int origin = 0) {
            ScreenImage img;
            img.rect = {80.0f * static_cast<float>(column), 52.0f * static_cast<float>(row), 80, 52}; // 4160 pixels
            img.sprite.shape = shape;
            if (fill != FillMethod::None) {
                img.fill = fill;
                img.fillAmount = 0.5f;
                img.fillOrigin = origin;
            }
            list.screen.emplace_back(img);
        };
        cell(0, 0, SpriteShape::RoundedRect);
        cell(1, 0, SpriteShape::Solid, FillMethod::Horizontal, 0);
        cell(0, 1, SpriteShape::Solid, FillMethod::Horizontal, 1);
        cell(1, 1, SpriteShape::Solid, FillMethod::Vertical, 0);
        cell(0, 2, SpriteShape::Ring);
        cell(1, 2, SpriteShape::SoftDot);
        return list;
    };
    const Drawn drawn = drawOnce({}, frame);
    ASSERT_EQ(drawn.pixels.size(), static_cast<std::size_t>(kSize * kSize * 4));
    // The label; the rounded rectangle; each fill; the ring and the dot together.
    EXPECT_EQ(drawn.drawCalls, 6);
    const struct {
        const char* what;
        int x, y;
        int least, most; // the red channel, white drawn on black
    } points[] = {
        {"rounded rectangle's middle", 40, 26, 250, 255},
        {"rounded rectangle's cut corner", 1, 1, 0, 10},
        {"fill from the left, its left", 90, 26, 250, 255},
        {"fill from the left, its right", 150, 26, 0, 0},
        {"fill from the right, its left", 10, 78, 0, 0},
        {"fill from the right, its right", 70, 78, 250, 255},
        {"fill from the bottom, its top", 120, 56, 0, 0},
        {"fill from the bottom, its bottom", 120, 100, 250, 255},
        {"ring's hole", 40, 130, 0, 0},
        {"ring's band", 74, 130, 250, 255},
        {"soft dot's middle", 120, 130, 235, 255},
        {"soft dot near its edge", 152, 130, 10, 60},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const int red = drawn.pixels[static_cast<std::size_t>(p.y * kSize + p.x) * 4];
        EXPECT_GE(red, p.least);
        EXPECT_LE(red, p.most);
    }
}

} // namespace
