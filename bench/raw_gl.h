// Plain OpenGL for the benchmarks' raw baselines: what a minimal program would do
// for the same pixels, with nothing of ours in between.
#pragma once

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mirevale::bench {

// Compiles and links a vertex and fragment shader and makes the program current.
// A shader that does not build would make every figure meaningless: stop loudly.
inline GLuint LinkProgram(const char* vs, const char* fs) {
  auto shader = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      std::fprintf(stderr, "raw baseline shader does not compile: %s\n", log);
      std::abort();
    }
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER, vs));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(p);
  glUseProgram(p);
  return p;
}

// A 2D texture with linear filtering; `texels` may be null (a render target).
inline GLuint RawTexture(int w, int h, const void* texels, GLenum format = GL_RGBA) {
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

// A framebuffer drawing into `tex`, left bound.
inline GLuint RawTarget(GLuint tex) {
  GLuint fbo;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  return fbo;
}

// One full-screen quad sampling the bound texture (top row of the picture at the
// top), with its own program: the floor any full-screen pass of ours is held to.
struct RawFullScreenPass {
  GLuint vao = 0, vb = 0, program = 0;

  void Make() {
    const float quad[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    program = LinkProgram(
        "#version 330 core\nlayout(location = 0) in vec2 p; out vec2 t;\n"
        "void main() { t = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }",
        "#version 330 core\nin vec2 t; uniform sampler2D tex; out vec4 o;\n"
        "void main() { o = texture(tex, t); }");
  }
  void Draw() const {
    glUseProgram(program);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
};

// Textured quads, four vertices each (x, y, u, v in clip space) drawn as two
// triangles from an index buffer, with a program that samples the bound texture:
// how a minimal program would draw sprites. Upload() sends `vertices` again, as a
// program moving its sprites every frame would.
struct RawQuads {
  GLuint vao = 0, vb = 0, ib = 0, program = 0;
  std::vector<float> vertices;
  int quads = 0;

  void Make(std::vector<float> v) {
    vertices = std::move(v);
    quads = int(vertices.size() / 16);
    std::vector<GLuint> idx;
    for (int i = 0; i < quads; ++i)
      for (GLuint k : {0u, 1u, 2u, 2u, 1u, 3u}) idx.push_back(GLuint(4 * i) + k);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vb);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_DYNAMIC_DRAW);
    glGenBuffers(1, &ib);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    program = LinkProgram(
        "#version 330 core\nlayout(location = 0) in vec2 p;\nlayout(location = 1) in vec2 uv;\nout vec2 t;\n"
        "void main() { t = uv; gl_Position = vec4(p, 0.0, 1.0); }",
        "#version 330 core\nin vec2 t; uniform sampler2D tex; out vec4 o;\n"
        "void main() { o = texture(tex, t); }");
  }
  void Upload() const {
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data());
  }
  void Draw() const {
    glUseProgram(program);
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
  }
};

// The full-screen quad in RawQuads' layout, picture's top row at the top.
inline std::vector<float> FullScreenQuad() { return {-1, 1, 0, 1, -1, -1, 0, 0, 1, 1, 1, 1, 1, -1, 1, 0}; }

}  // namespace mirevale::bench
