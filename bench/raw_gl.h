// Plain OpenGL for the benchmarks' raw baselines.
#pragma once

#include <epoxy/gl.h>

namespace mirevale::bench {

// Compiles and links a vertex and fragment shader and makes the program current.
inline GLuint LinkProgram(const char* vs, const char* fs) {
  auto shader = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, shader(GL_VERTEX_SHADER, vs));
  glAttachShader(p, shader(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(p);
  glUseProgram(p);
  return p;
}

}  // namespace mirevale::bench
