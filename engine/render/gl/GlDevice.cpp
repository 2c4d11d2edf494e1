/*
 * Implements the render device on OpenGL ES 3: it links the built-in programs once, then streams
 * the vertices and indices of each draw through shared buffers. A frame goes through BeginPass,
 * Clear and Draw on a target, and Present copies the screen target to the window if there is one.
 * The device remembers the bound program, main texture, framebuffer and the blend, cull and depth
 * state to skip GL calls that would change nothing, so code that alters such state has to update
 * those fields too. The context must be current on the calling thread.
 */
#include "engine/render/gl/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlslSources.h"

namespace orv::engine::gl {

namespace {

// Relies on Lit being the last enumerator and on the values running from 0 without gaps. A program
// added after Lit would get no slot in `_programs` and would not be linked.
constexpr int kProgramCount = static_cast<int>(DeviceProgram::Lit) + 1;

// A GL texture with its sampling state. The constructor makes the name and sets the parameters but
// gives no storage; that comes with Upload, so the two belong together. Both leave the texture
// bound on the active unit, which is why the device forgets its remembered binding after creating
// or updating one.
class GlTexture final : public DeviceTexture {
public:
    // `depth`: a depth-and-stencil texture (depth copies), sampled nearest
    // as depth textures must be.
    GlTexture(std::shared_ptr<GlContext> context, int width, int height, DeviceFormat format,
              bool depth = false)
        : _context(std::move(context)), _format(format), _depth(depth) {
        _width = width;
        _height = height;
        glGenTextures(1, &_id);
        glBindTexture(GL_TEXTURE_2D, _id);
        // Sample skips the GL calls when the wanted state equals `_sampling`, which starts as a
        // default Sampling. The filter and wrap set here therefore have to agree with what that
        // default means.
        const GLint filter = depth ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (format == DeviceFormat::Alpha8) {
            // Sampled as white with the stored alpha.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
    }
    // The body runs before the members are destroyed, so `_context` still holds the context while
    // the GL names are deleted.
    ~GlTexture() override {
        if (_framebuffer) {
            glDeleteFramebuffers(1, &_framebuffer);
        }
        glDeleteTextures(1, &_id);
    }

    // Allocates the storage anew on each call, at the size given to the constructor. `pixels` must
    // cover width times height texels, four bytes each or one for Alpha8; null leaves the contents
    // undefined, and a depth texture ignores it.
    void Upload(const void* pixels) {
        glBindTexture(GL_TEXTURE_2D, _id);
        // GL by default expects each row to start at a multiple of four bytes. An Alpha8 texture 5
        // wide has rows of 5 bytes, which would be read as 8 and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (_depth) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, _width, _height, 0,
                         GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
        } else if (_format == DeviceFormat::Alpha8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _width, _height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
        }
    }

    GLuint Id() const { return _id; }
    bool IsDepth() const { return _depth; }

    // A depth texture's framebuffer, made on first use: copies land in it.
    GLuint DepthFramebuffer() {
        // The first call leaves the new framebuffer bound and later calls bind nothing, so a
        // caller has to bind what it needs afterwards.
        if (!_framebuffer) {
            glGenFramebuffers(1, &_framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, _id,
                                   0);
        }
        return _framebuffer;
    }

    // Sets the texture's own sampling state when it differs (it is bound).
    void Sample(const Sampling& sampling) {
        // Depth textures keep the nearest filter from the constructor. For the others `repeat`
        // wins over `mirror` when both are set.
        if (_depth || _sampling == sampling) {
            return;
        }
        _sampling = sampling;
        const GLint wrap =
            sampling.repeat ? GL_REPEAT : (sampling.mirror ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE);
        const GLint filter = sampling.point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }

private:
    std::shared_ptr<GlContext> _context;
    DeviceFormat _format;
    bool _depth = false;
    GLuint _id = 0;
    GLuint _framebuffer = 0;
    Sampling _sampling;
};

// A colour texture and, if asked for, a depth-and-stencil renderbuffer joined in one framebuffer.
// The constructor leaves that framebuffer bound, and callers record it as the bound one.
class GlTarget final : public DeviceTarget {
public:
    // Members are initialised in the order they are declared, `_color` before `_context`. The
    // colour texture thus copies the context pointer before it is moved from; swapping the two
    // declarations would hand the texture a null one.
    GlTarget(std::shared_ptr<GlContext> context, int width, int height, int depthBits)
        : _color(context, std::max(width, 1), std::max(height, 1), DeviceFormat::RGBA8),
          _context(std::move(context)) {
        _width = _color.Width();
        _height = _color.Height();
        _color.Upload(nullptr);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color.Id(), 0);
        // The number only decides whether there is depth at all: 16 and 24 both get the same
        // 24-bit depth with stencil. CopyDepth relies on this, since its depth textures use that
        // format too.
        if (depthBits > 0) {
            _hasDepth = true;
            glGenRenderbuffers(1, &_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, _depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw RenderDeviceError("a render target of " + std::to_string(_width) + "x" +
                                    std::to_string(_height) + " is not complete");
        }
        // A new target starts transparent black, as its texture does.
        glViewport(0, 0, _width, _height);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | (_depth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    ~GlTarget() override {
        glDeleteFramebuffers(1, &_framebuffer);
        if (_depth) {
            glDeleteRenderbuffers(1, &_depth);
        }
    }

    const DeviceTexture& ColorTexture() const override { return _color; }
    GLuint Framebuffer() const { return _framebuffer; }

private:
    GlTexture _color;
    std::shared_ptr<GlContext> _context;
    GLuint _framebuffer = 0;
    GLuint _depth = 0;
};

// Returns a shader the caller must delete, or throws with the driver's log, cut to 1023
// characters. The length is passed along because a string_view need not end in a zero.
GLuint Compile(GLenum kind, std::string_view source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw RenderDeviceError(std::string("a built-in shader does not compile: ") + log);
    }
    return shader;
}

// A number or vector the program reads. `type` picks between sending one float or four, `fallback`
// is used when a draw gives no value, and `current` is what GL holds now. It starts empty, so the
// first draw sends the value whatever it is.
struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = GL_FLOAT_VEC4;
    Vector4 fallback;
    std::optional<Vector4> current;
};

// Has no remembered value, unlike the other uniforms: it is sent again on each draw.
struct MatrixUniform {
    std::string name;
    GLint location = -1;
};

// The unit is fixed when the program is linked; a draw only changes which texture is bound there.
struct SamplerUniform {
    std::string name;
    GLint unit = 0;
};

// A shader keyword expressed as a float uniform, 1 for on and 0 for off, so one linked program
// serves the different keyword sets.
struct KeywordUniform {
    std::string keyword;
    GLint location = -1;
    std::optional<bool> current;
};

// Uniform values belong to the GL program and survive switching to another, so the remembered ones
// are kept here per program and stay right when it is used again.
struct Program {
    GLuint id = 0;
    GLint matrix = -1;
    std::vector<Uniform> uniforms;
    std::vector<MatrixUniform> matrices;
    std::vector<SamplerUniform> samplers;
    std::vector<KeywordUniform> keywords;
};

// Compiles and links one built-in program, then looks up the uniforms its source declares. Those
// the linker dropped report location -1 and are left out, so Draw does not spend time on them.
Program Link(DeviceProgram which) {
    const GlslProgram& source = GlslFor(which);
    GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment);
    Program program;
    program.id = glCreateProgram();
    glAttachShader(program.id, vertex);
    glAttachShader(program.id, fragment);
    glLinkProgram(program.id);
    // Attached shaders are only marked here; GL frees them when the program itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        throw RenderDeviceError(std::string("a built-in program does not link: ") + log);
    }
    // The glUniform calls below act on the program in use, so it has to be selected before any of
    // them.
    glUseProgram(program.id);
    program.matrix = glGetUniformLocation(program.id, "uMatrix");
    glUniform1i(glGetUniformLocation(program.id, "_MainTex"), 0);
    for (const UniformDefault& declared : source.uniforms) {
        Uniform uniform;
        uniform.name = declared.name;
        uniform.location = glGetUniformLocation(program.id, uniform.name.c_str());
        uniform.fallback = declared.value;
        if (uniform.location < 0) {
            continue;
        }
        GLuint index = 0;
        const char* name = uniform.name.c_str();
        // The type can only be asked for by index, not by location. It matters in Draw: a float
        // uniform given (0.5, 0, 0, 0) is sent as just 0.5, as glUniform4f on it would be a GL
        // error.
        glGetUniformIndices(program.id, 1, &name, &index);
        GLint size = 0;
        char ignored[64];
        glGetActiveUniform(program.id, index, sizeof ignored, nullptr, &size, &uniform.type,
                           ignored);
        program.uniforms.push_back(std::move(uniform));
    }
    for (std::string_view name : source.matrices) {
        GLint location = glGetUniformLocation(program.id, std::string(name).c_str());
        if (location >= 0) {
            glUniformMatrix4fv(location, 1, GL_FALSE, &Matrix4x4::identity.m00);
            program.matrices.push_back({std::string(name), location});
        }
    }
    // Unit 0 belongs to _MainTex. Only samplers that survived linking take a unit: of A, B and C
    // with B dropped, A gets 1 and C gets 2.
    GLint unit = 1;
    for (std::string_view name : source.samplers) {
        GLint location = glGetUniformLocation(program.id, std::string(name).c_str());
        if (location >= 0) {
            glUniform1i(location, unit);
            program.samplers.push_back({std::string(name), unit++});
        }
    }
    for (std::string_view keyword : source.keywords) {
        // The keyword FOG, for instance, is looked up as the uniform _KW_FOG. It is set to 0 here,
        // which is why its remembered value can start as false rather than empty.
        GLint location = glGetUniformLocation(program.id, ("_KW_" + std::string(keyword)).c_str());
        if (location >= 0) {
            glUniform1f(location, 0.0f);
            program.keywords.push_back({std::string(keyword), location, false});
        }
    }
    return program;
}

// Between calls `_vertexBuffer` stays the bound array buffer and texture unit 0 the active one.
// Draw and the uploads build on this, so a method that changes either has to put it back.
class GlDevice final : public RenderDevice {
public:
    GlDevice(std::shared_ptr<GlContext> context, std::shared_ptr<WindowPresenter> window)
        : _context(std::move(context)), _window(std::move(window)) {
        for (int i = 0; i < kProgramCount; ++i) {
            _programs[i] = Link(static_cast<DeviceProgram>(i));
        }
        // The vertex array records the attribute pointers and the index buffer binding. It stays
        // bound for good, so a draw only refills the buffers.
        glGenVertexArrays(1, &_vertexArray);
        glBindVertexArray(_vertexArray);
        glGenBuffers(1, &_vertexBuffer);
        glGenBuffers(1, &_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
        glEnableVertexAttribArray(0);
        // An attribute pointer remembers the buffer bound at this moment. Attributes 0 to 2
        // therefore read `_vertexBuffer`, and 3 and 4 below read `_litBuffer`, whatever is bound
        // later.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
        glEnableVertexAttribArray(2);
        // GL_TRUE scales the bytes to the range 0 to 1, so a channel of 51 reaches the shader as
        // 0.2.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(DrawVertex, color)));
        // The lit stream: its own buffer, enabled only for draws that give it.
        glGenBuffers(1, &_litBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _litBuffer);
        const auto litStride = static_cast<GLsizei>(sizeof(LitVertex));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, litStride,
                              reinterpret_cast<void*>(offsetof(LitVertex, uv2)));
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, litStride,
                              reinterpret_cast<void*>(offsetof(LitVertex, normal)));
        // Draw fills whichever array buffer is bound, so the main one is put back.
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        // Equal depths pass, so flat 2D layers drawn in order all show.
        glDepthFunc(GL_LEQUAL);
        const Color32 white{255, 255, 255, 255};
        _white = std::make_unique<GlTexture>(_context, 1, 1, DeviceFormat::RGBA8);
        _white->Upload(&white);
        const Color32 clear{0, 0, 0, 0};
        _clear = std::make_unique<GlTexture>(_context, 1, 1, DeviceFormat::RGBA8);
        _clear->Upload(&clear);
    }

    ~GlDevice() override {
        // The device's own textures and screen go first, while `_context` is still held; the
        // members are released only after this body.
        _screen.reset();
        _white.reset();
        _clear.reset();
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
        glDeleteBuffers(1, &_litBuffer);
        glDeleteVertexArrays(1, &_vertexArray);
        for (Program& program : _programs) {
            glDeleteProgram(program.id);
        }
    }

    std::unique_ptr<DeviceTexture> CreateTexture(int width, int height, DeviceFormat format,
                                                 const void* pixels) override {
        auto texture =
            std::make_unique<GlTexture>(_context, std::max(width, 1), std::max(height, 1), format);
        // Sizes are raised to at least 1, but the pixels were laid out for the size asked for. A
        // request of 0x8 becomes 1x8, for which the caller has no data, so the pixels are dropped.
        texture->Upload(width > 0 && height > 0 ? pixels : nullptr);
        ++_stats.textureUploads;
        // Upload bound the new texture behind the cache's back, and GL may reuse the name of a
        // deleted one. 0 matches no real texture, so the next draw binds afresh.
        _boundTexture = 0;
        return texture;
    }

    void UpdateTexture(DeviceTexture& texture, const void* pixels) override {
        static_cast<GlTexture&>(texture).Upload(pixels);
        ++_stats.textureUploads;
        _boundTexture = 0;
    }

    std::unique_ptr<DeviceTarget> CreateTarget(int width, int height, int depthBits) override {
        auto target = std::make_unique<GlTarget>(_context, width, height, depthBits);
        _boundFramebuffer = target->Framebuffer();
        _boundTexture = 0;
        return target;
    }

    std::unique_ptr<DeviceTexture> CreateDepthTexture(int width, int height) override {
        // The colour format only fills the parameter: Upload looks at the depth flag first.
        auto texture = std::make_unique<GlTexture>(_context, std::max(width, 1),
                                                   std::max(height, 1), DeviceFormat::RGBA8, true);
        texture->Upload(nullptr);
        _boundTexture = 0;
        return texture;
    }

    // Copies depth without stencil, and only between equal sizes. Returns false and changes
    // nothing when the source has no depth, the destination is not a depth texture or the sizes
    // differ.
    bool CopyDepth(const DeviceTarget& from, DeviceTexture& to) override {
        const auto& source = static_cast<const GlTarget&>(from);
        auto& depth = static_cast<GlTexture&>(to);
        if (!source.HasDepth() || !depth.IsDepth() || source.Width() != depth.Width() ||
            source.Height() != depth.Height()) {
            return false;
        }
        // Fetched before the two binds below, because the first call for a texture binds its
        // framebuffer and would undo them.
        const GLuint destination = depth.DepthFramebuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source.Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
        glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, depth.Width(),
                          depth.Height(), GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        // Binds the source for both reading and drawing again, so a pass on that target can go on
        // after the copy without another BeginPass.
        glBindFramebuffer(GL_FRAMEBUFFER, source.Framebuffer());
        _boundFramebuffer = source.Framebuffer();
        return true;
    }

    DeviceTarget& Screen(int width, int height) override {
        width = std::max(width, 1);
        height = std::max(height, 1);
        // The same size returns the same target with its contents. A new size replaces it, which
        // ends the life of any reference handed out before; the old one is freed first so that
        // both need not fit in memory at once.
        if (!_screen || _screen->Width() != width || _screen->Height() != height) {
            _screen.reset();
            _screen = std::make_unique<GlTarget>(_context, width, height, 24);
            _boundFramebuffer = _screen->Framebuffer();
            _boundTexture = 0;
        }
        return *_screen;
    }

    void BeginPass(DeviceTarget& target, const PixelRect& viewport) override {
        auto& gl = static_cast<GlTarget&>(target);
        if (_boundFramebuffer != gl.Framebuffer()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.Framebuffer());
            _boundFramebuffer = gl.Framebuffer();
        }
        _viewport = viewport;
        // Kept so that Clear can tell a viewport covering the whole target from a partial one.
        _passSize = {0, 0, gl.Width(), gl.Height()};
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        ++_stats.passes;
    }

    void Clear(const Color* color, bool depth) override {
        // Only the viewport is cleared, as a camera with a partial rect
        // expects; a whole target clears without the scissor (the fast path).
        const bool partial = _viewport != _passSize;
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
        }
        GLbitfield mask = 0;
        if (color) {
            glClearColor(color->r, color->g, color->b, color->a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            // glClear leaves depth alone while depth writes are off, as an earlier draw may have
            // set them. `_depthWrite` follows, so the next draw that wants them off switches them
            // off again.
            glDepthMask(GL_TRUE);
            _depthWrite = true;
            glClearDepthf(1.0f);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (mask) {
            glClear(mask);
        }
        if (partial) {
            glDisable(GL_SCISSOR_TEST);
        }
    }

    void Draw(const DeviceDraw& draw) override {
        // An empty draw returns before any state is touched or counted.
        if (draw.vertices.empty() || draw.indices.empty()) {
            return;
        }
        bool changed = false;
        Program& program = _programs[static_cast<int>(draw.program)];
        if (_currentProgram != &program) {
            glUseProgram(program.id);
            _currentProgram = &program;
            changed = true;
        }
        // Sent on each draw without comparing. GL_FALSE means no transposing: GL reads sixteen
        // floats from m00 on, column by column.
        glUniformMatrix4fv(program.matrix, 1, GL_FALSE, &draw.matrix.m00);
        for (Uniform& uniform : program.uniforms) {
            // Starting from the fallback keeps one draw's values out of the next. With a fallback
            // of 1, a draw giving 0.5 followed by one giving nothing sends 0.5 and then 1. When a
            // name is given twice, the first entry counts.
            Vector4 value = uniform.fallback;
            for (const ShaderValue& given : draw.values) {
                if (given.name == uniform.name) {
                    value = given.value;
                    break;
                }
            }
            if (uniform.current == value) {
                continue;
            }
            uniform.current = value;
            if (uniform.type == GL_FLOAT) {
                glUniform1f(uniform.location, value.x);
            } else {
                glUniform4f(uniform.location, value.x, value.y, value.z, value.w);
            }
        }
        // Device textures are the device's own: sampling state lives on them.
        auto* texture = const_cast<GlTexture*>(
            static_cast<const GlTexture*>(draw.mainTexture ? draw.mainTexture : _white.get()));
        if (_boundTexture != texture->Id()) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture->Id());
            _boundTexture = texture->Id();
            changed = true;
        }
        // Sets parameters on whatever is bound to unit 0, so it has to follow the bind above and
        // precede the work on other units in BindSamplers.
        texture->Sample(draw.sampling);
        if (!program.samplers.empty()) {
            BindSamplers(program, draw);
        }
        for (const MatrixUniform& uniform : program.matrices) {
            const Matrix4x4* value = &Matrix4x4::identity;
            for (const ShaderMatrix& given : draw.matrices) {
                if (given.name == uniform.name) {
                    value = &given.value;
                    break;
                }
            }
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, &value->m00);
        }
        for (KeywordUniform& uniform : program.keywords) {
            const bool on = std::find(draw.keywords.begin(), draw.keywords.end(),
                                      uniform.keyword) != draw.keywords.end();
            if (uniform.current != on) {
                uniform.current = on;
                glUniform1f(uniform.location, on ? 1.0f : 0.0f);
            }
        }
        if (_cull != draw.cull) {
            ApplyCull(draw.cull);
        }
        // `_blend` is empty until the first draw, which therefore sets the mode in any case.
        if (!_blend || *_blend != draw.blend) {
            ApplyBlend(draw.blend);
            changed = true;
        }
        if (_depthTest != draw.depthTest) {
            draw.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            _depthTest = draw.depthTest;
        }
        if (_depthWrite != draw.depthWrite) {
            glDepthMask(draw.depthWrite ? GL_TRUE : GL_FALSE);
            _depthWrite = draw.depthWrite;
        }
        // Counts at most one change per draw, and only for the program, main texture or blend
        // mode. Culling, depth, uniforms and named samplers do not count.
        if (changed) {
            ++_stats.stateChanges;
        }
        // Has to come before the vertices: it may bind the lit buffer for a while, and returns
        // with `_vertexBuffer` bound for the upload below.
        UploadLit(draw);
        // Replaces the buffer's whole storage rather than writing into it, so draws GL has not
        // finished yet keep their old data.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(draw.vertices.size() * sizeof(DrawVertex)),
                     draw.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(draw.indices.size() * sizeof(std::uint32_t)),
                     draw.indices.data(), GL_STREAM_DRAW);
        // With an index buffer bound the last argument is an offset into it, and null means its
        // start. The indices are 32 bits wide and count from the first vertex of this draw.
        glDrawElements(draw.lines ? GL_LINES : GL_TRIANGLES,
                       static_cast<GLsizei>(draw.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        _stats.vertices += static_cast<long long>(draw.vertices.size());
    }

    // Reads a rectangle that may reach beyond the target. `out` must hold width times height
    // pixels; those outside the target keep the default Color32 they are filled with first. Rows
    // run from the bottom up, as GL counts them.
    void ReadPixels(const DeviceTarget& target, const PixelRect& rect, Color32* out) override {
        const auto& gl = static_cast<const GlTarget&>(target);
        std::fill(out,
                  out + static_cast<std::size_t>(std::max(rect.width, 0)) *
                            static_cast<std::size_t>(std::max(rect.height, 0)),
                  Color32());
        const int x0 = std::max(rect.x, 0);
        const int y0 = std::max(rect.y, 0);
        const int x1 = std::min(rect.x + rect.width, target.Width());
        const int y1 = std::min(rect.y + rect.height, target.Height());
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        if (_boundFramebuffer != gl.Framebuffer()) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.Framebuffer());
            _boundFramebuffer = gl.Framebuffer();
        }
        // Holds just the part inside the target, tightly packed, since its rows can be shorter
        // than those of `out`.
        std::vector<Color32> rows(static_cast<std::size_t>(x1 - x0) * (y1 - y0));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = y0; y < y1; ++y) {
            // Moves each row to its place in the full rectangle. For a rect at x -2, 5 wide, x0 is
            // 0 and x1 at most 3, so three pixels land at offset 2 of the row and the first two
            // stay default.
            std::memcpy(out + static_cast<std::size_t>(y - rect.y) * rect.width + (x0 - rect.x),
                        rows.data() + static_cast<std::size_t>(y - y0) * (x1 - x0),
                        static_cast<std::size_t>(x1 - x0) * sizeof(Color32));
        }
    }

    void Present() override {
        if (_window && _screen) {
            PixelRect size = _window->DrawableSize();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen->Framebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Framebuffer 0 is the window's own. The image is stretched when the sizes differ,
            // smoothed by the linear filter.
            glBlitFramebuffer(0, 0, _screen->Width(), _screen->Height(), 0, 0, size.width,
                              size.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Keeps the cache in step, so the next BeginPass binds its target again instead of
            // drawing into the window.
            _boundFramebuffer = 0;
            _window->Swap();
        }
        // Headless, the screen is a framebuffer object: reading it waits for
        // the frame, so nothing has to be flushed here.
    }

private:
    // A lit stream shorter than the vertices is ignored (attributes 3 and 4
    // then read their constant zero).
    void UploadLit(const DeviceDraw& draw) {
        const bool lit = !draw.lit.empty() && draw.lit.size() >= draw.vertices.size();
        // Only as many entries as there are vertices are sent: 4 vertices with 6 lit entries
        // upload 4.
        if (lit) {
            glBindBuffer(GL_ARRAY_BUFFER, _litBuffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(draw.vertices.size() * sizeof(LitVertex)),
                         draw.lit.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        }
        // The attribute pointers stay recorded while disabled, so switching needs no new setup,
        // and runs of draws of the same kind switch nothing.
        if (lit != _litEnabled) {
            _litEnabled = lit;
            for (GLuint attribute : {3u, 4u}) {
                lit ? glEnableVertexAttribArray(attribute) : glDisableVertexAttribArray(attribute);
            }
        }
    }

    // Units 1 and up; unit 0 stays the main texture.
    void BindSamplers(const Program& program, const DeviceDraw& draw) {
        for (const SamplerUniform& sampler : program.samplers) {
            const DeviceTexture* given = nullptr;
            for (const ShaderTexture& texture : draw.textures) {
                if (texture.name == sampler.name) {
                    given = texture.texture;
                    break;
                }
            }
            // A name given with a null texture also gets the clear one. Sampling is not applied
            // here: these textures keep the filter and wrap they last had.
            const auto* texture = static_cast<const GlTexture*>(given ? given : _clear.get());
            glActiveTexture(GL_TEXTURE0 + sampler.unit);
            glBindTexture(GL_TEXTURE_2D, texture->Id());
        }
        // Uploads and the main texture bind expect unit 0 to be active, and `_boundTexture`
        // describes only that unit.
        glActiveTexture(GL_TEXTURE0);
    }

    void ApplyCull(CullMode cull) {
        _cull = cull;
        if (cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        // The mode names the side that is dropped: Front removes front faces and leaves the back
        // ones showing.
        glCullFace(cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }

    void ApplyBlend(BlendMode blend) {
        _blend = blend;
        switch (blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                return;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha gets its own factors so that it adds up as coverage. Alpha 0.5 over an
                // opaque pixel gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 +
                // 0.5 = 0.75, leaving a hole in the target.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                return;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // Adds the source scaled by its alpha to what is there, so alpha 0 changes no
                // colour.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                return;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                // The colour already contains its alpha, so it is added as it is; scaling it again
                // would darken soft edges.
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                return;
            case BlendMode::Multiply:
                glEnable(GL_BLEND);
                // The colour becomes source times destination, while the target keeps its own
                // alpha.
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                return;
        }
    }

    // Declared first and so destroyed last, after the other members that may need a context.
    std::shared_ptr<GlContext> _context;
    std::shared_ptr<WindowPresenter> _window;
    std::array<Program, kProgramCount> _programs;
    GLuint _vertexArray = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLuint _litBuffer = 0;
    bool _litEnabled = false;
    std::unique_ptr<GlTexture> _white;
    std::unique_ptr<GlTexture> _clear;
    std::unique_ptr<GlTarget> _screen;
    // Culling off, depth test off and depth writes on are GL's own starting state, so these
    // defaults are true before the first draw.
    CullMode _cull = CullMode::Off;
    PixelRect _viewport;
    PixelRect _passSize;
    const Program* _currentProgram = nullptr;
    // The texture on unit 0, or 0 for not known.
    GLuint _boundTexture = 0;
    GLuint _boundFramebuffer = 0;
    std::optional<BlendMode> _blend;
    bool _depthTest = false;
    bool _depthWrite = true;
};

// The window's context belongs to the window.
class BorrowedContext final : public GlContext {};

}  // namespace

std::unique_ptr<RenderDevice> CreateHeadlessDevice() {
    // With no presenter, Present does nothing; the frame is fetched through ReadPixels.
    return std::make_unique<GlDevice>(StartHeadlessContext(), nullptr);
}

std::unique_ptr<RenderDevice> CreateWindowDevice(std::shared_ptr<WindowPresenter> window) {
    // The window's context must already be current here, because the device's constructor compiles
    // and uploads at once.
    return std::make_unique<GlDevice>(std::make_shared<BorrowedContext>(), std::move(window));
}

}  // namespace orv::engine::gl
