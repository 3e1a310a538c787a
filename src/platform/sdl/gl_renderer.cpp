// The GL renderer. Sections: shaders, set-up, image textures, quad batching,
// world pass (meshes, shadows, sprites, trails, particles, world text), screen
// pass (images, text, overlays), read-back.
#include "platform/sdl/gl_renderer.h"

#include <epoxy/gl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.h"
#include "platform/sdl/png_writer.h"
#include "platform/sdl/primitive_meshes.h"
#include "platform/sdl/program_cache.h"
#include "platform/view_volume.h"

namespace platform::sdl {

// ---- shaders ---------------------------------------------------------------

namespace {

// Three programs draw everything: one for the meshes and two for the quads (interface, sprites, text,
// particles, shadows), a full one and one for plain shapes. A software GL pays for each program it loads (on
// Mesa's llvmpipe about 1 MB), so there are no more; but one program for all would cost every mesh pixel the
// quads' shapes and fills, and every mesh triangle the set-up of their attributes, since llvmpipe runs both
// sides of a branch. For the same reason every pixel of a shadow blob or an interface panel would pay for the
// two texture samples, the radial fill and the star of the full quad program: the shapes program leaves them
// out. Meshes come with positions and normals, quads with positions, texture and local coordinates and colours;
// each kind's vertex array reads the attributes it lacks from a one-vertex buffer of defaults.
//
// All settings sit in one uniform block in a buffer of ours. Plain uniforms,
// attributes left off and screen-space derivatives (fwidth) each make Mesa's
// llvmpipe set up a 1 MB upload buffer of its own; so quads bring their size
// on screen with them, and edges are smoothed from that instead.
const char* kBlock = R"(
layout(std140) uniform Draw {
    mat4 uMatrix;
    mat4 uModel;
    mat4 uNormalMat; // a mat3 in its upper left
    vec4 uColor;
    vec4 uToLight;   // xyz
    vec4 uLightColor;
    vec4 uAmbient;
    vec4 uCamPos;
    vec4 uShapeSize; // z: the fill amount
    ivec4 uKind;     // x: mode, w: fill
    ivec4 uFillHow;  // x: fill origin, y: clockwise, z: additive
    vec4 uHaze;      // rgb: the sky's colour, w: the distance where the haze starts
    vec4 uHazeEnd;   // x: where meshes are all haze (0: no haze)
};
)";

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aLook; // what it samples, its shape and its size
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in vec4 aColor;
out vec2 vUv;
out vec4 vLocal;
out vec4 vColor;
flat out vec4 vLook;
void main() {
    vLook = aLook;
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 5) in vec4 aModel0; // an instance's local-to-world matrix, by column
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec4 aTint;   // and its colour (a merged mesh's, per vertex)
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor; // the same at a triangle's three corners: llvmpipe sets up no slopes for it
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // The normals turn with the inverse transpose of the model's 3x3, which is its cofactor matrix over the
    // determinant; the fragment normalises, so only the determinant's sign is needed (it flips a mirrored mesh).
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactor * aNormal * (dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0);
    vColor = aTint;
    gl_Position = uMatrix * w;
}
)";

// Meshes are drawn instanced: the instances of one primitive that share a look (lit or not, and which way
// their faces wind) go in one call, each with its matrix and colour as attributes. uKind.x is 1 for a shaded
// mesh, 2 for an unlit one.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
out vec4 outColor;
void main() {
    vec4 base = uColor * vColor;
    vec3 c = base.rgb;
    if (uKind.x != 2) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight.xyz), 0.0);
        // A touch of sky light from above keeps shaded sides from going flat.
        vec3 ambient = uAmbient.rgb * mix(0.8, 1.1, 0.5 + 0.5 * n.y);
        vec3 v = normalize(uCamPos.xyz - vWorld);
        vec3 h = normalize(v + uToLight.xyz);
        float shine = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), 32.0) * 0.12 : 0.0;
        c = base.rgb * (ambient + uLightColor.rgb * diffuse * 0.7) + uLightColor.rgb * shine;
    }
    // Far off, meshes fade into the sky's colour, so what the draw distance leaves out is never seen to go.
    if (uHazeEnd.x > uHaze.w) c = mix(c, uHaze.rgb, smoothstep(uHaze.w, uHazeEnd.x, distance(uCamPos.xyz, vWorld)));
    outColor = vec4(c * base.a, base.a); // premultiplied, like everything drawn
}
)";

// A quad: vLocal.xy runs 0..1 across it from its top-left
// corner, vLocal.zw is its size on screen in pixels; shapes and fills are cut
// from it, so they need no geometry of their own. Each quad brings its look
// (vLook): x what it samples (0 nothing, 1 the picture, 2 the glyph atlas),
// y its shape, zw its size in its own units; so pictures, shapes and text go
// in one batch, which breaks only where the picture or the fill changes.
const char* kQuadInputs = R"(
in vec2 vUv;
in vec4 vLocal;
in vec4 vColor;
flat in vec4 vLook;
out vec4 outColor;
// How much of a pixel lies inside the edge sd = 0, given the rate at which sd
// grows across the quad (per unit of vLocal): what fwidth(sd) would measure.
float coverage(float sd, vec2 grad) {
    float w = max(abs(grad.x) / max(vLocal.z, 1e-3) + abs(grad.y) / max(vLocal.w, 1e-3), 1e-4);
    return clamp(0.5 - sd / w, 0.0, 1.0);
}
// A fill across (1) or up (2) leaves out what lies beyond its amount.
void fillAcrossOrUp(int fill, float amount) {
    if (fill == 1) {
        float x = uFillHow.x == 0 ? vLocal.x : 1.0 - vLocal.x;
        if (x > amount) discard;
    } else if (fill == 2) {
        float y = uFillHow.x == 0 ? 1.0 - vLocal.y : vLocal.y;
        if (y > amount) discard;
    }
}
// How much of the pixel at p (from the quad's centre) the plain shapes cover: 1 a circle, 2 a rounded
// rectangle, 3 a soft dot, 4 a ring; any other, all of it.
float plainShape(int shape, vec2 p, vec2 radial) {
    if (shape == 1) {
        return coverage(length(p) * 2.0 - 1.0, radial);
    } else if (shape == 2) {
        vec2 size = vLook.zw;
        vec2 q = p * size;
        float r = 0.25 * min(size.x, size.y);
        vec2 e = abs(q) - (0.5 * size - r);
        vec2 dir = (e.x > 0.0 && e.y > 0.0) ? normalize(e) : (e.x > e.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0));
        return coverage(length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r, dir * size);
    } else if (shape == 3) {
        float t = clamp(1.0 - length(p) * 2.0, 0.0, 1.0);
        return t * t * (3.0 - 2.0 * t);
    } else if (shape == 4) {
        return coverage(abs(length(p) * 2.0 - 0.85) - 0.15, radial);
    }
    return 1.0;
}
)";

const char* kFragment = R"(
uniform sampler2D uTex;
uniform sampler2D uGlyphs;
const float PI = 3.14159265;
float sdStar(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
    int fill = uKind.w;
    float amount = uShapeSize.z;
    fillAcrossOrUp(fill, amount);
    if (fill == 3) {
        if (amount <= 0.0) discard;
        if (amount < 1.0) {
            vec2 q = vec2(vLocal.x - 0.5, 0.5 - vLocal.y);
            float a = atan(q.y, q.x);
            int origin = uFillHow.x;
            float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
            float d = uFillHow.y == 1 ? start - a : a - start;
            d = mod(d + 4.0 * PI, 2.0 * PI);
            if (d > amount * 2.0 * PI) discard;
        }
    }
    vec4 c = vColor;
    int source = int(vLook.x);
    if (source == 1) c *= texture(uTex, vUv);
    else if (source == 2) c *= texture(uGlyphs, vUv);
    vec2 p = vLocal.xy - 0.5;
    int shape = int(vLook.y);
    // Round shapes grow by 2 per unit of vLocal, away from the centre.
    vec2 radial = 2.0 * p / max(length(p), 1e-4);
    if (shape == 5) c.a *= coverage(sdStar(vec2(p.x, -p.y) * 2.0, 0.95, 0.45), radial);
    else if (shape != 0) c.a *= plainShape(shape, p, radial);
    if (c.a <= 0.0) discard;
    // Premultiplied: one blend state serves both ordinary and additive (alpha 0) drawing.
    outColor = vec4(c.rgb * c.a, uFillHow.z == 1 ? 0.0 : c.a);
}
)";

// The full quad program's plain shapes (solid, circle, rounded rectangle, soft dot, ring) with the fills across
// or up, reckoned the same way, and nothing sampled: what shadow blobs, trails and most of the interface need.
const char* kShapeFragment = R"(
void main() {
    fillAcrossOrUp(uKind.w, uShapeSize.z);
    vec4 c = vColor;
    vec2 p = vLocal.xy - 0.5;
    int shape = int(vLook.y);
    if (shape != 0) c.a *= plainShape(shape, p, 2.0 * p / max(length(p), 1e-4));
    if (c.a <= 0.0) discard;
    outColor = vec4(c.rgb * c.a, uFillHow.z == 1 ? 0.0 : c.a);
}
)";

struct QuadVertex {
    glm::vec3 pos;
    glm::vec4 look; // x: what it samples (0 nothing, 1 the picture, 2 the glyph atlas), y: shape, zw: size
    glm::vec2 uv;
    glm::vec4 local; // xy: 0..1 across the quad; zw: the quad's size on screen in pixels
    glm::vec4 color;
};

/// The uniform block, laid out as std140 places it (all in vec4 steps).
struct DrawBlock {
    glm::mat4 matrix{1.0f};
    glm::mat4 model{1.0f};
    glm::mat4 normalMat{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 toLight{0, 1, 0, 0};
    glm::vec4 lightColor{1.0f};
    glm::vec4 ambient{0.0f};
    glm::vec4 camPos{0.0f};
    glm::vec4 shapeSize{1, 1, 1, 0};
    glm::ivec4 kind{0};
    glm::ivec4 fillHow{0};
    glm::vec4 haze{0.0f};
    glm::vec4 hazeEnd{0.0f};
};
static_assert(sizeof(DrawBlock) == 352 && offsetof(DrawBlock, kind) == 288, "must match the shader's std140 block");

/// What the vertex array of one kind reads for the attributes only the other kind has.
struct VertexDefaults {
    glm::vec3 normal{0, 0, 1};
    glm::vec2 uv{0.0f};
    glm::vec4 local{0, 0, 1, 1};
    glm::vec4 color{1.0f};
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
};

/// One mesh instance, as the instanced attributes read it.
struct MeshInstance {
    glm::mat4 model;
    glm::vec4 tint;
};

glm::vec4 toVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

/// What a quad samples (the shader's look.x).
constexpr float kSampleNothing = 0.0f, kSamplePicture = 1.0f, kSampleGlyphs = 2.0f;

/// A quad's look: a built-in shape, its picture, or glyphs of the atlas.
glm::vec4 shapeLook(SpriteShape shape, glm::vec2 size = glm::vec2(1.0f)) {
    return {kSampleNothing, static_cast<float>(shape), size.x, size.y};
}
constexpr glm::vec4 kPictureLook{kSamplePicture, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGlyphLook{kSampleGlyphs, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPlainLook{kSampleNothing, 0.0f, 1.0f, 1.0f};

/// What the quad shader is set to for one batch. A texture of 0 means the batch's quads need none yet, so
/// quads that sample nothing (or only the other texture) join any batch of the full program.
struct QuadState {
    GLuint texture = 0; // the picture, on unit 0
    GLuint glyphs = 0;  // the glyph atlas page, on unit 1
    int fill = 0;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool clockwise = true;
    bool additive = false;
    bool full = false; // needs the full quad program: a picture, glyphs, a radial fill or a star
};

/// A quad of plain shape at least this big, in pixels, is drawn with the shapes program even when that takes a
/// call of its own; a smaller one joins a batch of the full program under way (its pixels cost less than a call).
constexpr float kOwnCallPixels = 4096.0f;

constexpr std::uint64_t kImageKeepFrames = 600;
/// Meshes smaller on screen than this radius, in pixels, are not drawn.
constexpr float kSmallestMeshPixels = 1.0f;
/// What a mesh is drawn with: a primitive at a level of detail (kind * kMeshDetails + level), the top face
/// alone of a flat box (kBoxTop) or cylinder (kCylinderTop + level), or a box's three faces toward the camera
/// (kBoxFront), or a cylinder without the cap turned from it (kCylinderOpen + level). Below 64, as a batch's key
/// keeps it in six bits.
constexpr int kBoxTop = 6 * kMeshDetails, kCylinderTop = 7 * kMeshDetails, kBoxFront = 8 * kMeshDetails,
              kCylinderOpen = kBoxFront + 1, kShapes = kCylinderOpen + kMeshDetails;
static_assert(kShapes <= 64, "a batch's key holds a shape in six bits");
/// Shapes drawn with no face turned from the camera (the plane shows both sides; a box's front and the lids are
/// laid toward it), so with no culling, and mirrored ones share a call with the others.
constexpr bool facesCamera(int shape) {
    return shape == static_cast<int>(MeshKind::Plane) * kMeshDetails || shape == kBoxFront || shape == kBoxTop ||
           (shape >= kCylinderTop && shape < kCylinderTop + kMeshDetails);
}
/// Sides under this height on screen, in pixels, are left off a flat box or cylinder (well under the levels of
/// detail's half pixel: the rim of a disc is a long edge, and the pixels along it would all turn at once).
constexpr float kFlatPixels = 0.3f;

PrimitiveMesh buildShape(int shape) {
    if (shape >= kCylinderOpen) return buildOpenCylinder(shape - kCylinderOpen);
    if (shape == kBoxFront) return buildBoxFront();
    if (shape == kBoxTop) return buildTopFace(MeshKind::Box);
    if (shape >= kCylinderTop) return buildTopFace(MeshKind::Cylinder, shape - kCylinderTop);
    return buildPrimitive(static_cast<MeshKind>(shape / kMeshDetails), shape % kMeshDetails);
}

/// Meshes with less of their colour left in the haze than this are not drawn.
constexpr float kFaintestInHaze = 1.0f / 12.0f;

// Uploads RGBA pixels with a full mipmap chain, each level the 2x2 average of the one above. Made here rather
// than by glGenerateMipmap: a software GL builds mipmaps with shaders of its own, compiled when the first
// picture appears (on Mesa's llvmpipe some 3 MB and a long first frame).
void uploadWithMipmaps(int width, int height, const std::uint8_t* rgba) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::vector<std::uint8_t> above, below;
    const std::uint8_t* src = rgba;
    int w = width, h = height;
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        below.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const auto at = [&](int px, int py) {
                    return src + (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4;
                };
                const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
                std::uint8_t* out = below.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4;
                for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
        above.swap(below);
        src = above.data();
        w = nw;
        h = nh;
    }
}

// The button looks, as colour multipliers (and a slight inset when pressed).
Color applyLook(Color c, ButtonLook look) {
    float k = 1.0f, alpha = 1.0f;
    switch (look) {
    case ButtonLook::None:
    case ButtonLook::Normal: break;
    case ButtonLook::Hovered: k = 0.96f; break;
    case ButtonLook::Pressed: k = 0.78f; break;
    case ButtonLook::Disabled: k = 0.78f; alpha = 0.5f; break;
    }
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

} // namespace

// ---- set-up ----------------------------------------------------------------

struct GlRenderer::Impl {
    struct MeshGpu {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0; ///< indices
    };
    struct ImageTexture {
        GLuint texture = 0;
        std::uint64_t lastUsed = 0;
    };

    std::unique_ptr<ProgramCache> programs;
    std::string header; // the GLSL version line the sources start with
    GLuint program = 0;     // quads
    GLuint shapeProgram = 0; // quads of plain shapes (QuadState::full unset)
    GLuint meshProgram = 0; // meshes
    GLuint blockBuffer = 0;   // the uniform block's storage
    DrawBlock block;          // what the next draw reads from it
    GLuint defaultsVbo = 0;   // one VertexDefaults
    std::array<MeshGpu, kShapes> meshes{}; // by shape (shapeOf)
    GLuint quadVao = 0, quadVbo = 0;
    GLuint quadIbo = 0;          // two triangles over each four corners, for as many quads as the largest batch
    std::size_t quadsIndexed = 0;
    GLuint instanceVbo = 0; // the frame's mesh instances
    GLsizeiptr instanceCapacity = 0;
    std::vector<MeshInstance> instances;
    struct Batched {
        std::uint64_t key; // what must be alike to share a call
        std::size_t mesh;  // index in the list
        glm::mat4 model;   // what it is drawn with (shapeOf)
    };
    std::vector<Batched> batch;
    GLsizeiptr quadCapacity = 0;
    std::vector<QuadVertex> verts;
    QuadState state;
    glm::mat4 matrix{1.0f};
    std::unordered_map<std::uint64_t, ImageTexture> images;
    std::uint64_t frame = 0;
    TextCache* text = nullptr;
    FrameStats stats;
    bool clipOn = false; // the scissor rectangle of the screen pass, when on
    Rect clipRect;
    struct Floor {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        DrawList lighting; // the camera and the light of the baked frame
    } floor;

    // Per-frame view facts.
    glm::vec3 camRight{1, 0, 0}, camUp{0, 1, 0}, camPos{0.0f};
    glm::mat4 viewProj{1.0f}, projection{1.0f};
    float density = 1.0f; // drawable pixels per logical pixel
    int pixelWidth = 0, pixelHeight = 0;
    float screenWidth = 0, screenHeight = 0;

    ~Impl() {
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
        for (auto& [id, t] : images) glDeleteTextures(1, &t.texture);
        glDeleteBuffers(1, &floor.vbo);
        glDeleteBuffers(1, &floor.ibo);
        glDeleteVertexArrays(1, &floor.vao);
        glDeleteBuffers(1, &quadVbo);
        glDeleteBuffers(1, &quadIbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &defaultsVbo);
        glDeleteBuffers(1, &blockBuffer);
        glDeleteVertexArrays(1, &quadVao);
        glDeleteProgram(program);
        glDeleteProgram(shapeProgram);
        glDeleteProgram(meshProgram);
    }

    // ---- image textures ----

    GLuint textureOf(const ImageHandle& image) {
        if (!image || image->width <= 0 || image->height <= 0) return 0;
        auto it = images.find(image->id);
        if (it == images.end()) {
            ImageTexture t;
            glGenTextures(1, &t.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            uploadWithMipmaps(image->width, image->height, image->rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            it = images.emplace(image->id, t).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture;
    }

    void releaseUnusedImages() {
        if (frame % 120 != 0) return;
        for (auto it = images.begin(); it != images.end();) {
            if (frame - it->second.lastUsed > kImageKeepFrames) {
                glDeleteTextures(1, &it->second.texture);
                it = images.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// The quad state of a sprite (an image, or a built-in shape), and its look.
    QuadState spriteState(const Sprite& sprite, glm::vec2 size, glm::vec4& look) {
        QuadState s;
        s.texture = textureOf(sprite.image);
        look = s.texture ? kPictureLook : shapeLook(sprite.shape, size);
        s.full = s.texture != 0 || sprite.shape == SpriteShape::Star;
        return s;
    }

    // ---- quad batching ----

    /// `pixels`: about how many pixels the quads to come cover; a plain shape under kOwnCallPixels joins a batch
    /// of the full program under way.
    void setState(const QuadState& s, float pixels = kOwnCallPixels) {
        const auto fits = [](GLuint want, GLuint have) { return want == 0 || have == 0 || want == have; };
        const bool alike = fits(s.texture, state.texture) && fits(s.glyphs, state.glyphs) && s.fill == state.fill &&
                           s.fillAmount == state.fillAmount && s.fillOrigin == state.fillOrigin &&
                           s.clockwise == state.clockwise && s.additive == state.additive;
        if (!alike || (s.full != state.full && !(state.full && !verts.empty() && pixels < kOwnCallPixels))) {
            flush();
            state = s;
            return;
        }
        if (s.texture) state.texture = s.texture;
        if (s.glyphs) state.glyphs = s.glyphs;
    }

    void setMatrix(const glm::mat4& m) {
        flush();
        matrix = m;
    }

    /// Hands the block to the next draw. A software GL copies it into its own frame at the draw, so the buffer
    /// can take the next one at once.
    void uploadBlock() { glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(DrawBlock), &block); }

    /// Puts the frame's data in a streamed vertex buffer (left bound), which grows to the largest so far.
    template <class T> static void stream(GLuint buffer, GLsizeiptr& capacity, const std::vector<T>& data) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto bytes = static_cast<GLsizeiptr>(data.size() * sizeof(T));
        if (bytes > capacity) {
            capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data.data());
    }

    void counted(long triangles) {
        ++stats.drawCalls;
        stats.triangles += triangles;
    }

    void flush() {
        if (verts.empty()) return;
        glUseProgram(state.full ? program : shapeProgram);
        block.matrix = matrix;
        block.model = glm::mat4(1.0f);
        block.kind = {0, 0, 0, state.fill};
        block.shapeSize = {1.0f, 1.0f, state.fillAmount, 0.0f};
        block.fillHow = {state.fillOrigin, state.clockwise ? 1 : 0, state.additive ? 1 : 0, 0};
        uploadBlock();
        if (state.glyphs) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, state.glyphs);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, state.texture);
        glBindVertexArray(quadVao);
        stream(quadVbo, quadCapacity, verts);
        // Each quad is four corners drawn as two triangles by index, so a GL shades each corner once.
        const std::size_t quads = verts.size() / 4;
        if (quads > quadsIndexed) {
            quadsIndexed = std::max<std::size_t>({quads, quadsIndexed * 2, 256});
            std::vector<std::uint32_t> indices;
            indices.reserve(quadsIndexed * 6);
            for (std::uint32_t q = 0; q < quadsIndexed; ++q) {
                for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + i);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo); // kept by the quads' vertex array
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                         GL_STATIC_DRAW);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        counted(static_cast<long>(quads * 2));
        verts.clear();
    }

    /// Where a point of the current matrix's space lands on screen, in pixels; false behind the camera.
    bool toPixels(const glm::vec3& p, glm::vec2& out) const {
        const glm::vec4 clip = matrix * glm::vec4(p, 1.0f);
        if (clip.w <= 1e-6f) return false;
        out = glm::vec2(clip.x, clip.y) / clip.w * 0.5f * glm::vec2(pixelWidth, pixelHeight);
        return true;
    }

    /// A quad's size on screen in pixels, along its top and its left edge: what smooths the edges of shapes.
    glm::vec2 pixelExtent(const std::array<glm::vec3, 4>& c) const {
        glm::vec2 a, b, d;
        if (!toPixels(c[0], a) || !toPixels(c[1], b) || !toPixels(c[3], d)) return glm::vec2(1e4f);
        return {glm::distance(a, b), glm::distance(a, d)};
    }

    /// Corners in the order top-left, top-right, bottom-right, bottom-left.
    void quad(const std::array<glm::vec3, 4>& c, const Rect& uv, glm::vec4 color, glm::vec4 look) {
        const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}};
        const glm::vec2 l[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Only the shapes with a sharp edge smooth it by their size on screen (a soft dot, every shadow, fades by itself).
        const bool edged = look.y != 0.0f && look.y != static_cast<float>(SpriteShape::SoftDot);
        const glm::vec2 extent = edged ? pixelExtent(c) : glm::vec2(1.0f);
        for (int i = 0; i < 4; ++i) verts.push_back({c[i], look, t[i], glm::vec4(l[i], extent), color});
    }

    // ---- world pass ----

    /// Points the bound vertex array's given attributes at the one vertex of defaults, the same for every vertex.
    void useDefaults(std::initializer_list<GLuint> locations) {
        struct Field {
            GLint components;
            std::size_t offset;
        };
        // By attribute location; 0, the position, every kind brings itself.
        static constexpr Field kFields[] = {{0, 0},
                                            {3, offsetof(VertexDefaults, normal)},
                                            {2, offsetof(VertexDefaults, uv)},
                                            {4, offsetof(VertexDefaults, local)},
                                            {4, offsetof(VertexDefaults, color)},
                                            {4, offsetof(VertexDefaults, model)},
                                            {4, offsetof(VertexDefaults, model) + sizeof(glm::vec4)},
                                            {4, offsetof(VertexDefaults, model) + 2 * sizeof(glm::vec4)},
                                            {4, offsetof(VertexDefaults, model) + 3 * sizeof(glm::vec4)},
                                            {4, offsetof(VertexDefaults, tint)}};
        glBindBuffer(GL_ARRAY_BUFFER, defaultsVbo);
        for (GLuint loc : locations) {
            const Field& f = kFields[loc];
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, f.components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(f.offset));
            // One value for the whole draw, for every instance of an instanced one too.
            glVertexAttribDivisor(loc, 0x7fffffffu);
        }
    }

    // Uploaded when first drawn: most screens use one or two of the primitives.
    const MeshGpu& meshOf(int shape) {
        MeshGpu& g = meshes[static_cast<std::size_t>(shape)];
        if (g.vao != 0) return g;
        const PrimitiveMesh mesh = buildShape(shape);
        const std::vector<MeshVertex>& v = mesh.vertices;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo); // kept by the vertex array
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        useDefaults({2, 3, 4});
        for (GLuint loc = 5; loc <= 9; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        g.count = static_cast<GLsizei>(mesh.indices.size());
        return g;
    }

    void useCamera(const CameraView& camera) {
        const glm::mat4& view = camera.view;
        projection = camera.projection;
        viewProj = projection * view;
        camRight = glm::normalize(glm::vec3(view[0][0], view[1][0], view[2][0]));
        camUp = glm::normalize(glm::vec3(view[0][1], view[1][1], view[2][1]));
        camPos = camera.position;
        const Color& sky = camera.clearColor;
        block.haze = {sky.r, sky.g, sky.b, camera.hazeFrom};
        block.hazeEnd = {camera.hazeTo, 0, 0, 0};
    }

    /// The block's camera and light for the meshes of a list.
    void lightFor(const DrawList& list) {
        block.matrix = viewProj;
        const glm::vec3 dir = list.light.direction;
        const glm::vec3 toLight = glm::length(dir) > 0 ? -glm::normalize(dir) : glm::vec3(0, 1, 0);
        block.toLight = glm::vec4(toLight, 0.0f);
        const Color& lc = list.light.color;
        const float k = list.light.intensity;
        block.lightColor = {lc.r * k, lc.g * k, lc.b * k, 1.0f};
        block.ambient = {list.light.ambient.r, list.light.ambient.g, list.light.ambient.b, 1.0f};
        block.camPos = glm::vec4(camPos, 1.0f);
    }

    /// What a mesh is drawn with (a shape, see kShapes), from its size on screen (useCamera() set the camera),
    /// and the transform to draw that with; -1 for a mesh under a pixel in radius, which is left out: it would
    /// touch a pixel or two at most, flickering as it moves, and a long straight track shows thousands of them.
    /// Planes (the ground) are always drawn.
    /// In the haze a mesh shows only the part of its colour the haze leaves, so the slip of a coarser outline
    /// shows that much less: its size counts for that part; and one all but gone in it (under a twelfth of its
    /// colour left, a step of at most 20 levels of 255 as it comes out of the haze) is left out.
    /// A box or a cylinder so flat that its sides would be under a third of a pixel tall is drawn as its face
    /// toward the camera alone (the ground's dashes, the discs under the items, far coins): the outline moves by
    /// less than the levels of detail let it.
    int shapeOf(const MeshDraw& m, const Bounds& b, glm::mat4& model) const {
        model = m.transform;
        const int first = static_cast<int>(m.kind) * kMeshDetails;
        if (m.kind == MeshKind::Plane) return first;
        const float depth = (viewProj * glm::vec4(b.centre, 1.0f)).w;
        if (depth <= b.radius) return first;
        const float pixelsPerUnit = projection[1][1] * static_cast<float>(pixelHeight) * 0.5f;
        float radiusPixels = b.radius * pixelsPerUnit / depth;
        if (radiusPixels < kSmallestMeshPixels) return -1;
        if (block.hazeEnd.x > block.haze.w) {
            // The haze of the mesh's nearest point, as the shaders reckon it.
            const float t = std::clamp((glm::distance(camPos, b.centre) - b.radius - block.haze.w) / (block.hazeEnd.x - block.haze.w), 0.0f, 1.0f);
            const float left = 1.0f - t * t * (3.0f - 2.0f * t);
            if (left < kFaintestInHaze) return -1;
            radiusPixels *= left;
        }
        const int detail = m.kind == MeshKind::Box ? 0 : meshDetailFor(radiusPixels);
        // The cut-down shapes below are for opaque meshes: one seen through must keep its faces culled by winding.
        if ((m.kind != MeshKind::Box && m.kind != MeshKind::Cylinder) || m.color.a < 0.999f) return first + detail;
        // The thinnest way through, at the mesh's nearest point: a box's along any of its axes, a cylinder's along
        // its own (it is 2 tall).
        const float nearest = pixelsPerUnit / (depth - b.radius);
        int axis = 1;
        float thickness = glm::length(glm::vec3(m.transform[1])) * (m.kind == MeshKind::Cylinder ? 2.0f : 1.0f);
        if (m.kind == MeshKind::Box) {
            for (int k : {0, 2}) {
                const float t = glm::length(glm::vec3(m.transform[k]));
                if (t < thickness) {
                    thickness = t;
                    axis = k;
                }
            }
        }
        if (thickness * nearest >= kFlatPixels) {
            if (m.kind == MeshKind::Cylinder) {
                // At most one cap shows: the top one, mirrored onto the bottom when the camera is below.
                const glm::mat3 t(m.transform);
                const glm::vec3 outward = glm::cross(t[2], t[0]) * (glm::determinant(t) < 0.0f ? -1.0f : 1.0f);
                // Turned over (mirrored in x as well as y), so it keeps its winding and its batch.
                if (glm::dot(camPos - glm::vec3(m.transform[3]), outward) < 0.0f) {
                    model[0] = -model[0];
                    model[1] = -model[1];
                }
                return kCylinderOpen + detail;
            }
            // A box shows at most the face on the camera's side of each axis: its faces toward +x, +y and +z,
            // mirrored on each axis where the camera is on the other side (a box is the same box mirrored).
            const glm::mat3 t(m.transform);
            const float turn = glm::determinant(t) < 0.0f ? -1.0f : 1.0f;
            const glm::vec3 toCamera = camPos - glm::vec3(m.transform[3]);
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 outward = glm::cross(t[(k + 1) % 3], t[(k + 2) % 3]) * turn; // the +k face's normal
                if (glm::dot(toCamera, outward) < 0.0f) model[k] = -model[k];
            }
            return kBoxFront;
        }
        // The top face turned onto that axis (a box's three axes in turn), then mirrored when the camera is on the
        // other side.
        glm::mat4 onto(0.0f);
        onto[3][3] = 1.0f;
        for (int k = 0; k < 3; ++k) onto[k][(axis + k + 2) % 3] = 1.0f; // local y goes to the axis
        const glm::vec3 normal = glm::vec3(m.transform * onto[1]);
        if (glm::dot(camPos - b.centre, normal) < 0.0f) onto[1] = -onto[1];
        model = m.transform * onto;
        return m.kind == MeshKind::Box ? kBoxTop : kCylinderTop + detail;
    }

    /// When an opaque shape is drawn: the solid meshes first, then the ground planes, whose pixels behind them the
    /// depth test then turns away before they are shaded, and last the flat faces lying on the ground (lane dashes,
    /// the discs under the items), which keep winning where they meet it, as drawn after it.
    static int opaqueRound(int shape) {
        if (shape == static_cast<int>(MeshKind::Plane) * kMeshDetails) return 1;
        if (shape == kBoxTop || (shape >= kCylinderTop && shape < kCylinderTop + kMeshDetails)) return 2;
        return 0;
    }

    void drawMeshes(const DrawList& list, bool translucent) {
        if (list.meshes.empty()) return;
        flush();
        glUseProgram(meshProgram);
        lightFor(list);
        const float viewTurn = glm::determinant(glm::mat3(viewProj));
        const ViewVolume volume(viewProj);
        // What the camera sees of this pass. Opaque meshes are grouped by primitive, level of detail, look and
        // winding (the depth test sorts them out), in the rounds of opaqueRound(); translucent ones keep their
        // order, each a call of its own.
        // A mesh a few pixels across on screen is drawn with fewer segments: a long straight track shows
        // hundreds of far ones, and they would cost the rasteriser far more than the near ones.
        batch.clear();
        for (std::size_t i = 0; i < list.meshes.size(); ++i) {
            const MeshDraw& m = list.meshes[i];
            if ((m.color.a < 0.999f) != translucent) continue;
            const Bounds b = boundsOf(m);
            if (!volume.sees(b.centre, b.radius)) continue;
            glm::mat4 model;
            const int shape = shapeOf(m, b, model);
            if (shape < 0) continue;
            const bool ccw = !facesCamera(shape) && viewTurn * glm::determinant(glm::mat3(model)) < 0.0f;
            const std::uint64_t look = (static_cast<std::uint64_t>(shape) << 2) | (m.unlit ? 2u : 0u) | (ccw ? 1u : 0u);
            const std::uint64_t order = translucent ? static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(opaqueRound(shape));
            batch.push_back({(order << 8) | look, i, model});
        }
        if (batch.empty()) return;
        if (!translucent) {
            std::stable_sort(batch.begin(), batch.end(), [](const Batched& a, const Batched& b) { return a.key < b.key; });
        }
        instances.clear();
        for (const Batched& b : batch) instances.push_back({b.model, toVec(list.meshes[b.mesh].color)});
        stream(instanceVbo, instanceCapacity, instances);
        block.model = glm::mat4(1.0f);
        block.normalMat = glm::mat4(1.0f);
        block.color = glm::vec4(1.0f);
        for (std::size_t first = 0; first < batch.size();) {
            std::size_t end = first + 1;
            while (end < batch.size() && batch[end].key == batch[first].key) ++end;
            const MeshDraw& m = list.meshes[batch[first].mesh];
            const MeshGpu& g = meshOf(static_cast<int>((batch[first].key & 0xffu) >> 2));
            // The closed primitives show only their outer faces, so the inner ones are culled before they cost
            // the rasteriser anything; the plane shows both sides. Outer faces wind counter-clockwise in a
            // right-handed space: a left-handed camera (its view and projection turn space over) or a
            // mirroring transform sees them clockwise.
            if (facesCamera(static_cast<int>((batch[first].key & 0xffu) >> 2))) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glFrontFace((batch[first].key & 1u) ? GL_CCW : GL_CW);
            }
            block.kind = {m.unlit ? 2 : 1, 0, 0, 0};
            uploadBlock();
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const std::size_t base = first * sizeof(MeshInstance);
            for (GLuint c = 0; c < 4; ++c) {
                glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                      reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
            }
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + offsetof(MeshInstance, tint)));
            const auto n = static_cast<GLsizei>(end - first);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, nullptr, n);
            counted(static_cast<long>(g.count / 3) * n);
            stats.instances += n;
            first = end;
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    // A soft dark blob on the ground under each mesh, fading as it rises.
    void drawShadows(const DrawList& list) {
        setMatrix(viewProj);
        setState(QuadState{});
        const glm::vec4 blob = shapeLook(SpriteShape::SoftDot);
        const float ground = list.light.groundHeight + 0.02f;
        const ViewVolume volume(viewProj);
        for (const MeshDraw& m : list.meshes) {
            if (!m.castShadow || m.kind == MeshKind::Plane) continue;
            const glm::vec3 p(m.transform[3]);
            const float h = p.y - ground;
            if (h < -0.05f) continue;
            const float fade = std::clamp(1.0f - h / 6.0f, 0.0f, 1.0f);
            if (fade <= 0.0f) continue;
            const float sx = glm::length(glm::vec3(m.transform[0])) * (0.65f + 0.05f * h);
            const float sz = glm::length(glm::vec3(m.transform[2])) * (0.65f + 0.05f * h);
            // The blob lies on the ground, so it is seen or not apart from its mesh; far off, where the ground is
            // seen edge on, one under a pixel tall darkens nothing that shows.
            if (!volume.sees(glm::vec3(p.x, ground, p.z), std::sqrt(sx * sx + sz * sz))) continue;
            const glm::vec4 nearEdge = viewProj * glm::vec4(p.x, ground, p.z - sz, 1.0f);
            const glm::vec4 farEdge = viewProj * glm::vec4(p.x, ground, p.z + sz, 1.0f);
            if (nearEdge.w > 1e-4f && farEdge.w > 1e-4f &&
                std::abs(nearEdge.y / nearEdge.w - farEdge.y / farEdge.w) * 0.5f * static_cast<float>(pixelHeight) < 1.0f) {
                continue;
            }
            const glm::vec4 c(0.0f, 0.0f, 0.0f, 0.45f * fade * m.color.a);
            quad({glm::vec3(p.x - sx, ground, p.z + sz), glm::vec3(p.x + sx, ground, p.z + sz),
                  glm::vec3(p.x + sx, ground, p.z - sz), glm::vec3(p.x - sx, ground, p.z - sz)},
                 Rect{0, 0, 1, 1}, c, blob);
        }
        flush();
    }

    void drawSprites(const DrawList& list) {
        setMatrix(viewProj);
        for (const SpriteDraw& s : list.sprites) {
            glm::vec4 look;
            setState(spriteState(s.sprite, s.size, look));
            const glm::vec3 o(s.transform[3]);
            glm::vec3 right, up;
            if (s.faceCamera) {
                right = camRight * glm::length(glm::vec3(s.transform[0]));
                up = camUp * glm::length(glm::vec3(s.transform[1]));
            } else {
                right = glm::vec3(s.transform[0]);
                up = glm::vec3(s.transform[1]);
            }
            const glm::vec3 hx = right * (s.size.x * 0.5f), hy = up * (s.size.y * 0.5f);
            quad({o - hx + hy, o + hx + hy, o + hx - hy, o - hx - hy}, s.sprite.uv, toVec(s.color), look);
        }
        flush();
    }

    void drawTrails(const DrawList& list) {
        setMatrix(viewProj);
        setState(QuadState{});
        for (const TrailDraw& t : list.trails) {
            const std::size_t n = t.points.size();
            if (n < 2) continue;
            std::vector<glm::vec3> left(n), right(n);
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec3 tangent = t.points[std::min(i + 1, n - 1)].position - t.points[i > 0 ? i - 1 : 0].position;
                const glm::vec3 toCam = camPos - t.points[i].position;
                glm::vec3 side = glm::cross(tangent, toCam);
                const float len = glm::length(side);
                side = len > 1e-6f ? side / len : camUp;
                left[i] = t.points[i].position + side * (t.points[i].width * 0.5f);
                right[i] = t.points[i].position - side * (t.points[i].width * 0.5f);
            }
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const glm::vec4 c0 = toVec(t.points[i].color), c1 = toVec(t.points[i + 1].color);
                const float v0 = static_cast<float>(i) / static_cast<float>(n - 1);
                const float v1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
                const glm::vec4 look = kPlainLook;
                const QuadVertex a{left[i], look, {0, v0}, {0, v0, 1, 1}, c0}, b{right[i], look, {1, v0}, {1, v0, 1, 1}, c0};
                const QuadVertex c{right[i + 1], look, {1, v1}, {1, v1, 1, 1}, c1}, d{left[i + 1], look, {0, v1}, {0, v1, 1, 1}, c1};
                verts.insert(verts.end(), {a, b, c, d});
            }
        }
        flush();
    }

    void drawParticles(const DrawList& list) {
        setMatrix(viewProj);
        for (const ParticleBatch& b : list.particles) {
            glm::vec4 look;
            QuadState s = spriteState(b.sprite, {1.0f, 1.0f}, look);
            s.additive = b.additive;
            setState(s);
            for (const Particle& p : b.particles) {
                const float h = p.size * 0.5f;
                const float c = std::cos(p.rotation) * h, sn = std::sin(p.rotation) * h;
                const glm::vec3 ax = camRight * c + camUp * sn, ay = -camRight * sn + camUp * c;
                quad({p.position - ax + ay, p.position + ax + ay, p.position + ax - ay, p.position - ax - ay}, b.sprite.uv,
                     toVec(p.color), look);
            }
        }
        flush();
        setState(QuadState{});
    }

    void drawWorldText(const DrawList& list) {
        setMatrix(viewProj);
        for (const WorldText& t : list.worldTexts) {
            const glm::vec3 o(t.transform[3]);
            const glm::vec4 clip = viewProj * glm::vec4(o, 1.0f);
            if (clip.w <= 1e-4f || t.lineHeight <= 0.0f) continue;
            // Rasterise near the size it shows at, in steps so a moving label reuses its texture.
            const float pixelsPerUnit = projection[1][1] / clip.w * static_cast<float>(pixelHeight) * 0.5f;
            int pixelSize = static_cast<int>(std::lround(t.lineHeight * pixelsPerUnit / 1.17f / 4.0f)) * 4;
            pixelSize = std::clamp(pixelSize, 8, 256);
            const TextRun* run = text->get(t.text, pixelSize, t.bold, 0, t.align);
            if (!run) continue;
            QuadState s;
            s.glyphs = run->page;
            s.full = true;
            setState(s);
            const float k = t.lineHeight / static_cast<float>(std::max(1, run->lineSkip));
            const float w = static_cast<float>(run->width) * k, h = static_cast<float>(run->height) * k;
            glm::vec3 right, up;
            if (t.faceCamera) {
                right = camRight * glm::length(glm::vec3(t.transform[0]));
                up = camUp * glm::length(glm::vec3(t.transform[1]));
            } else {
                right = glm::vec3(t.transform[0]);
                up = glm::vec3(t.transform[1]);
            }
            const float x0 = t.align == TextAlign::Start ? 0.0f : t.align == TextAlign::Center ? -w * 0.5f : -w;
            const glm::vec3 tl = o + right * x0 + up * (h * 0.5f);
            const glm::vec4 color = toVec(t.color);
            for (const GlyphQuad& g : run->glyphs) {
                const glm::vec3 a = tl + right * (g.rect.x * k) - up * (g.rect.y * k);
                const glm::vec3 gx = right * (g.rect.width * k), gy = up * (g.rect.height * k);
                quad({a, a + gx, a + gx - gy, a - gy}, g.uv, color, kGlyphLook);
            }
        }
        flush();
    }

    // ---- screen pass ----

    void setClip(bool clipped, const Rect& clip) {
        // Most items are not clipped, or clipped alike: the batch goes on.
        if (clipped == clipOn && (!clipped || clip == clipRect)) return;
        flush();
        clipOn = clipped;
        clipRect = clip;
        if (!clipped) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        const float sx = static_cast<float>(pixelWidth) / screenWidth, sy = static_cast<float>(pixelHeight) / screenHeight;
        const int x = static_cast<int>(std::floor(clip.x * sx));
        const int y = static_cast<int>(std::floor((screenHeight - clip.y - clip.height) * sy));
        glScissor(x, y, std::max(0, static_cast<int>(std::ceil(clip.width * sx))),
                  std::max(0, static_cast<int>(std::ceil(clip.height * sy))));
    }

    static std::array<glm::vec3, 4> corners(const Rect& r, const ScreenRotation& rot) {
        std::array<glm::vec3, 4> c{glm::vec3(r.x, r.y, 0), glm::vec3(r.x + r.width, r.y, 0),
                                   glm::vec3(r.x + r.width, r.y + r.height, 0), glm::vec3(r.x, r.y + r.height, 0)};
        if (rot.radians != 0.0f) {
            // y points down on screen, so this turns clockwise as seen.
            const float cs = std::cos(rot.radians), sn = std::sin(rot.radians);
            for (auto& p : c) {
                const float dx = p.x - rot.pivot.x, dy = p.y - rot.pivot.y;
                p = glm::vec3(rot.pivot.x + dx * cs - dy * sn, rot.pivot.y + dx * sn + dy * cs, 0);
            }
        }
        return c;
    }

    void drawImage(const ScreenImage& img) {
        if (img.rect.width <= 0 || img.rect.height <= 0) return;
        if (img.fill != FillMethod::None && img.fillAmount <= 0.0f) return;
        Rect r = img.rect;
        if (img.look == ButtonLook::Pressed) { // the face sinks in a little
            const float ix = r.width * 0.03f, iy = r.height * 0.03f;
            r = {r.x + ix, r.y + iy, r.width - 2 * ix, r.height - 2 * iy};
        }
        glm::vec4 look;
        QuadState s = spriteState(img.sprite, {r.width, r.height}, look);
        s.fill = static_cast<int>(img.fill);
        s.full = s.full || img.fill == FillMethod::Radial360;
        s.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
        s.fillOrigin = img.fillOrigin;
        s.clockwise = img.fillClockwise;
        setClip(img.clipped, img.clip);
        setState(s, r.width * r.height * density * density);
        quad(corners(r, img.rotation), img.sprite.uv, toVec(applyLook(img.color, img.look)), look);
    }

    void drawText(const ScreenText& t) {
        if (t.text.empty() || t.fontSize <= 0.0f) return;
        const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * density)));
        const int wrap = t.wrap ? std::max(1, static_cast<int>(t.rect.width * density)) : 0;
        // Text wider than its box (or, wrapped, taller) is drawn smaller, then cut with an ellipsis.
        const TextRun* run =
            text->getFitted(t.text, pixelSize, t.bold, wrap, t.align, static_cast<int>(t.rect.width * density),
                            static_cast<int>(t.rect.height * density));
        if (!run) return;
        const float w = static_cast<float>(run->width) / density, h = static_cast<float>(run->height) / density;
        float x = t.align == TextAlign::Start    ? t.rect.x
                  : t.align == TextAlign::Center ? t.rect.x + (t.rect.width - w) * 0.5f
                                                 : t.rect.x + t.rect.width - w;
        float y = t.verticalAlign == TextAlign::Start    ? t.rect.y
                  : t.verticalAlign == TextAlign::Center ? t.rect.y + (t.rect.height - h) * 0.5f
                                                         : t.rect.y + t.rect.height - h;
        if (t.rotation.radians == 0.0f) { // whole pixels keep glyphs crisp
            x = std::round(x * density) / density;
            y = std::round(y * density) / density;
        }
        QuadState s;
        s.glyphs = run->page;
        s.full = true;
        setClip(t.clipped, t.clip);
        setState(s);
        const glm::vec4 color = toVec(t.color);
        for (const GlyphQuad& g : run->glyphs) {
            const Rect r{x + g.rect.x / density, y + g.rect.y / density, g.rect.width / density, g.rect.height / density};
            quad(corners(r, t.rotation), g.uv, color, kGlyphLook);
        }
    }

    void drawScreenItems(const std::vector<ScreenItem>& items) {
        for (const ScreenItem& item : items) {
            if (const auto* img = std::get_if<ScreenImage>(&item)) {
                drawImage(*img);
            } else {
                drawText(std::get<ScreenText>(item));
            }
        }
        setClip(false, {});
    }
};

std::unique_ptr<GlRenderer> GlRenderer::create(bool gles, std::string& error, const std::filesystem::path& programCache) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_ = std::make_unique<Impl>();
    Impl& m = *r->impl_;
    m.programs = std::make_unique<ProgramCache>(programCache);
    m.header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // Frames draw with these, so a GL that cannot build them fails here, at start.
    m.program = m.programs->program("quads", m.header + kBlock + kVertex, m.header + kBlock + kQuadInputs + kFragment, error);
    if (!m.program) return nullptr;
    m.shapeProgram = m.programs->program("shapes", m.header + kBlock + kVertex, m.header + kBlock + kQuadInputs + kShapeFragment, error);
    if (!m.shapeProgram) return nullptr;
    m.meshProgram = m.programs->program("meshes", m.header + kBlock + kMeshVertex, m.header + kBlock + kMeshFragment, error);
    if (!m.meshProgram) return nullptr;
    // Nothing else is ever compiled, so the GLSL compiler's memory (some 5 MB on Mesa) can go back now; once
    // freed, it still sits in the heap's middle until trimmed.
    glReleaseShaderCompiler();
#if defined(__GLIBC__)
    if (m.programs->compiled() > 0) malloc_trim(0);
    // A software GL (Mesa's llvmpipe) keeps a frame's triangles in 64 KB blocks it frees when the frame is
    // drawn, some 300 bytes a triangle: megabytes a frame. By default the heap hands its free top back to the
    // system as soon as a few hundred kilobytes lie there, so every frame faulted those pages in again, on the
    // game's own thread, which sets the triangles up (at level 30 some 300 faults a frame and a quarter of
    // that thread's time). So the top is kept until far more than a frame's worth is free, and blocks under
    // 4 MB come from the heap rather than pages mapped for each (setting either stops glibc from raising its
    // own limits as it goes, so both are set).
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif

    glUseProgram(m.program);
    glUniform1i(glGetUniformLocation(m.program, "uTex"), 0);
    glUniform1i(glGetUniformLocation(m.program, "uGlyphs"), 1);
    glUniformBlockBinding(m.program, glGetUniformBlockIndex(m.program, "Draw"), 0);
    glUniformBlockBinding(m.meshProgram, glGetUniformBlockIndex(m.meshProgram, "Draw"), 0);
    glUniformBlockBinding(m.shapeProgram, glGetUniformBlockIndex(m.shapeProgram, "Draw"), 0);
    glGenBuffers(1, &m.blockBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, m.blockBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(DrawBlock), &m.block, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, m.blockBuffer);
    const VertexDefaults defaults;
    glGenBuffers(1, &m.defaultsVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.defaultsVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof defaults, &defaults, GL_STATIC_DRAW);

    glGenVertexArrays(1, &m.quadVao);
    glGenBuffers(1, &m.quadVbo);
    glGenBuffers(1, &m.quadIbo);
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    m.quadCapacity = 256 * static_cast<GLsizeiptr>(sizeof(QuadVertex)); // grows with the largest batch
    glBufferData(GL_ARRAY_BUFFER, m.quadCapacity, nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, look)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    m.useDefaults({5, 6, 7, 8, 9}); // an identity matrix and no tint
    glBindVertexArray(0);
    glGenBuffers(1, &m.instanceVbo);

    r->text_ = std::make_unique<TextCache>();
    m.text = r->text_.get();
    return r;
}

int GlRenderer::programsLoaded() const { return impl_->programs->loaded(); }
int GlRenderer::programsCompiled() const { return impl_->programs->compiled(); }

GlRenderer::~GlRenderer() {
    impl_.reset();
    text_.reset();
}

void GlRenderer::draw(const DrawList& list, int pixelWidth, int pixelHeight) {
    Impl& m = *impl_;
    lastWidth_ = pixelWidth;
    lastHeight_ = pixelHeight;
    m.pixelWidth = pixelWidth;
    m.pixelHeight = pixelHeight;
    m.screenWidth = static_cast<float>(list.screenWidth > 0 ? list.screenWidth : pixelWidth);
    m.screenHeight = static_cast<float>(list.screenHeight > 0 ? list.screenHeight : pixelHeight);
    m.density = static_cast<float>(pixelHeight) / m.screenHeight;
    ++m.frame;
    m.stats = {};

    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_SCISSOR_TEST);
    m.clipOn = false;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Few GL states, since a software GL compiles a shader variant for each one it meets:
    // blending stays on (premultiplied colours make opaque draws come out unchanged).
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Color& cc = list.camera.clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.hasCamera) {
        m.useCamera(list.camera);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        m.drawMeshes(list, false);

        glDepthMask(GL_FALSE);
        m.drawShadows(list);
        m.drawMeshes(list, true);
        m.drawSprites(list);
        m.drawTrails(list);
        m.drawParticles(list);
        m.drawWorldText(list);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    m.setMatrix(glm::ortho(0.0f, m.screenWidth, m.screenHeight, 0.0f, -1.0f, 1.0f));
    m.setState(QuadState{});
    m.drawScreenItems(list.screen);
    for (const Overlay& o : list.overlays) {
        if (o.backdrop.a > 0.0f) {
            m.setState(QuadState{});
            m.quad({glm::vec3(0, 0, 0), glm::vec3(m.screenWidth, 0, 0), glm::vec3(m.screenWidth, m.screenHeight, 0),
                    glm::vec3(0, m.screenHeight, 0)},
                   Rect{0, 0, 1, 1}, toVec(o.backdrop), kPlainLook);
        }
        m.drawScreenItems(o.items);
    }
    m.flush();
    glBindVertexArray(0);

    m.releaseUnusedImages();
    text_->endFrame();
}

const GlRenderer::FrameStats& GlRenderer::lastFrame() const { return impl_->stats; }

// ---- the benchmark's floor -------------------------------------------------

void GlRenderer::bakeFloor(const DrawList& list) {
    Impl& m = *impl_;
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    if (list.hasCamera) {
        m.useCamera(list.camera);
        const ViewVolume volume(m.viewProj);
        // Each mesh at the level of detail the frame draws it with.
        std::array<PrimitiveMesh, kShapes> shapes;
        for (int k = 0; k < kShapes; ++k) shapes[static_cast<std::size_t>(k)] = buildShape(k);
        for (const MeshDraw& drawn : list.meshes) {
            const Bounds b = boundsOf(drawn);
            if (!volume.sees(b.centre, b.radius)) continue;
            MeshDraw d = drawn;
            const int shapeIndex = m.shapeOf(drawn, b, d.transform);
            if (shapeIndex < 0) continue;
            const PrimitiveMesh& shape = shapes[static_cast<std::size_t>(shapeIndex)];
            const auto first = static_cast<std::uint32_t>(vertices.size());
            const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(d.transform)));
            for (const MeshVertex& v : shape.vertices) {
                vertices.push_back({glm::vec3(d.transform * glm::vec4(v.position, 1.0f)), glm::normalize(normalMat * v.normal), toVec(d.color)});
            }
            const bool mirrored = glm::determinant(glm::mat3(d.transform)) < 0.0f;
            for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
                indices.push_back(first + shape.indices[i]);
                indices.push_back(first + shape.indices[mirrored ? i + 2 : i + 1]);
                indices.push_back(first + shape.indices[mirrored ? i + 1 : i + 2]);
            }
        }
    }
    Impl::Floor& f = m.floor;
    if (!f.vao) {
        glGenVertexArrays(1, &f.vao);
        glGenBuffers(1, &f.vbo);
        glGenBuffers(1, &f.ibo);
    }
    glBindVertexArray(f.vao);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(9); // the tint, per vertex here
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    m.useDefaults({2, 3, 4, 5, 6, 7, 8});
    glBindVertexArray(0);
    f.count = static_cast<GLsizei>(indices.size());
    f.lighting.hasCamera = list.hasCamera;
    f.lighting.camera = list.camera;
    f.lighting.light = list.light;
}

void GlRenderer::drawFloor(int pixelWidth, int pixelHeight) {
    Impl& m = *impl_;
    m.stats = {};
    glViewport(0, 0, pixelWidth, pixelHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Color& cc = m.floor.lighting.camera.clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m.floor.count == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    m.useCamera(m.floor.lighting.camera);
    glEnable(GL_CULL_FACE); // wound as drawMeshes winds a mesh of positive determinant
    glFrontFace(glm::determinant(glm::mat3(m.viewProj)) < 0.0f ? GL_CCW : GL_CW);
    glUseProgram(m.meshProgram);
    m.lightFor(m.floor.lighting);
    m.block.model = glm::mat4(1.0f);
    m.block.normalMat = glm::mat4(1.0f);
    m.block.color = glm::vec4(1.0f);
    m.block.kind = {1, 0, 0, 0};
    m.uploadBlock();
    glBindVertexArray(m.floor.vao);
    glDrawElements(GL_TRIANGLES, m.floor.count, GL_UNSIGNED_INT, nullptr);
    m.counted(m.floor.count / 3);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// ---- read-back -------------------------------------------------------------

std::vector<std::uint8_t> GlRenderer::readPixels(int& width, int& height) const {
    width = lastWidth_;
    height = lastHeight_;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (rows.empty()) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> line(stride);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rows.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        std::copy(a, a + stride, line.begin());
        std::copy(b, b + stride, a);
        std::copy(line.begin(), line.end(), b);
    }
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255; // what is on screen is opaque
    return rows;
}

bool GlRenderer::saveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = readPixels(w, h);
    if (pixels.empty()) {
        log::error("screenshot: nothing has been drawn yet, so ", path, " was not written");
        return false;
    }
    std::string error;
    const bool ok = writePng(path, w, h, pixels.data(), error);
    if (!ok) log::error("screenshot: cannot write ", path, ": ", error);
    return ok;
}

} // namespace platform::sdl
