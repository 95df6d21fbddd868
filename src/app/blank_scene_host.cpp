/*
 * Stands in for the real scene host: Load parses the document with ReadDocument, so a malformed
 * one throws, and keeps it only to count slides. Render clears the recorded size to black.
 * CreateDevice and Resize just store that size; CreateDevice succeeds only while a GL context is
 * current.
 */
#include "app/blank_scene_host.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "document/document.h"

namespace mirevale::app {

BlankSceneHost::BlankSceneHost() = default;
BlankSceneHost::~BlankSceneHost() = default;

bool BlankSceneHost::CreateDevice(int width, int height) {
  width_ = width;
  height_ = height;
  return QOpenGLContext::currentContext() != nullptr;
}

void BlankSceneHost::Resize(int width, int height) {
  width_ = width;
  height_ = height;
}

void BlankSceneHost::Load(std::span<const uint8_t> document) {
  document_.reset();
  // Empty bytes leave no document, yet still count as a scene, with slideCount() 0.
  if (!document.empty()) document_ = std::make_unique<Document>(ReadDocument(document));
  hasScene_ = true;
}

void BlankSceneHost::Destroy() {
  document_.reset();
  hasScene_ = false;
}

size_t BlankSceneHost::slideCount() const { return document_ ? document_->root->slides.size() : 0; }

void BlankSceneHost::Render() {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glViewport(0, 0, width_, height_);
  gl->glClearColor(0, 0, 0, 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace mirevale::app
