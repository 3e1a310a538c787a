/*
 * Hands out linked GL programs, from one file per name when its key still matches, and by
 * compiling the GLSL otherwise. The constructor asks the driver whether it supports binaries and
 * notes its identity; program() hashes that identity with both sources into a key, tries load(),
 * then falls back to link() and store(). Failures in load() and store() are not passed on: they
 * cost a compile, now or at the next start.
 */
#include "platform/sdl/program_cache.h"

#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/log.h"

namespace platform::sdl {

namespace {

// File layout: magic, key of driver and sources, binary format, binary length, binary.
constexpr std::array<char, 8> kMagic{'F', 'S', 'G', 'L', 'P', 'R', 'G', '1'};
// The sizes add up to 8 + 8 + 4 + 4 = 24 bytes: magic at 0, key at 8, format at 16, length at 20,
// and the binary from 24. load() and store() both count on these offsets.
constexpr std::size_t kHeaderSize = kMagic.size() + 8 + 4 + 4;
constexpr std::uintmax_t kMaxFileSize = 16u << 20; // far above any real program; more is not one of ours

// Takes the running hash in and gives it back, so calls chain over several strings. The extra
// round at the end makes "ab" then "c" hash differently from "a" then "bc", which would otherwise
// feed in the same bytes.
std::uint64_t fnv1a(std::uint64_t h, const std::string& s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= 0xff; // separates consecutive strings
    h *= 1099511628211ull;
    return h;
}

// glGetString gives null on an error, and building a std::string from null is undefined, so null
// becomes an empty string.
std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        error = std::string("shader did not compile: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const std::string& vs, const std::string& fs, bool retrievable, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    // The hint takes effect at the next link, so it has to come before glLinkProgram.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shader objects go now rather than with the program.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        error = std::string("shader program did not link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

template <class T> void put(std::string& out, T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
// Copies the bytes out instead of casting the pointer, so p needs no alignment.
template <class T> T take(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// With an empty dir GL is not queried and usable_ stays false, so program() compiles on every call
// and touches no file.
ProgramCache::ProgramCache(std::filesystem::path dir) : dir_(std::move(dir)) {
    if (dir_.empty()) return;
    // Core in GL ES 3.0 and GL 4.1; older desktop GL may offer it as an extension.
    const bool api = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 ||
                     epoxy_has_gl_extension("GL_ARB_get_program_binary");
    // Stays 0 when the API is absent, which turns the cache off without a query that such a GL
    // would reject.
    GLint formats = 0;
    if (api) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    usable_ = formats > 0;
    driver_ = glString(GL_VENDOR) + '|' + glString(GL_RENDERER) + '|' + glString(GL_VERSION);
    if (!usable_) log::debug("gl: the driver keeps no program binaries; shaders compile at every start");
}

std::filesystem::path ProgramCache::fileOf(const std::string& name) const { return dir_ / (name + ".glprogram"); }

unsigned ProgramCache::program(const std::string& name, const std::string& vertexSource,
                               const std::string& fragmentSource, std::string& error) {
    const std::uint64_t key = fnv1a(fnv1a(fnv1a(14695981039346656037ull, driver_), vertexSource), fragmentSource);
    if (usable_) {
        if (GLuint p = load(name, key)) {
            ++loaded_;
            return p;
        }
    }
    GLuint p = link(vertexSource, fragmentSource, usable_, error);
    if (!p) return 0;
    ++compiled_;
    if (usable_) store(name, key, p);
    return p;
}

unsigned ProgramCache::load(const std::string& name, std::uint64_t key) {
    const std::filesystem::path file = fileOf(name);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return 0; // not stored yet
    // Checked before the buffer is allocated and any header field is read: from here on all 24
    // header bytes are known to exist.
    if (size < kHeaderSize || size > kMaxFileSize) {
        log::debug("gl: ", file.string(), " is not a program binary; compiling instead");
        return 0;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return 0;
    const char* p = bytes.data();
    // The stored length must account for the rest of the file: one of 5024 bytes has to say 5000.
    // A truncated file fails here, before glProgramBinary is given a length beyond the buffer.
    const std::uint32_t length = take<std::uint32_t>(p + kMagic.size() + 8 + 4);
    if (std::memcmp(p, kMagic.data(), kMagic.size()) != 0 || length != size - kHeaderSize) {
        log::debug("gl: ", file.string(), " is damaged; compiling instead");
        return 0;
    }
    if (take<std::uint64_t>(p + kMagic.size()) != key) return 0; // another driver or other sources: compile afresh
    const GLenum format = take<std::uint32_t>(p + kMagic.size() + 8);
    GLuint program = glCreateProgram();
    // A matching key is no promise: the driver may still reject the binary, and it reports that
    // through the link status.
    glProgramBinary(program, format, p + kHeaderSize, static_cast<GLsizei>(length));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log::debug("gl: the driver refused the stored binary ", file.string(), "; compiling instead");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void ProgramCache::store(const std::string& name, std::uint64_t key, unsigned program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::string out;
    out.reserve(kHeaderSize + static_cast<std::size_t>(length));
    out.append(kMagic.data(), kMagic.size());
    put(out, key);
    // The format is known only once glGetProgramBinary returns, so a zero holds its place at
    // offset 16 until then.
    const std::size_t formatAt = out.size();
    put(out, std::uint32_t{0});
    put(out, static_cast<std::uint32_t>(length));
    out.resize(kHeaderSize + static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, out.data() + kHeaderSize);
    if (written != length) return;
    std::memcpy(out.data() + formatAt, &format, sizeof(std::uint32_t));

    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const std::filesystem::path file = fileOf(name);
    // The temporary file sits beside the final one, so the rename stays within one filesystem and
    // replaces an older binary in one step.
    std::filesystem::path temp = file;
    temp += ".part-" + std::to_string(::getpid()); // two games starting at once never share one
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Writes are buffered, so the flush brings out a full disk. A directory that could not be
        // made above also shows up here, as a file that did not open.
        if (!f.flush()) {
            log::debug("gl: cannot store ", file.string(), "; shaders compile again next start");
            f.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        log::debug("gl: cannot store ", file.string(), ": ", ec.message());
        std::filesystem::remove(temp, ec);
    }
}

} // namespace platform::sdl
