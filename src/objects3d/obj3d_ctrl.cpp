/*
 * Holds the settings for placing copies of a small mesh model: how many copies, a size, a picture
 * link and a mesh link. CreateObject clones the constructor into a DS_3DObjArray. That array
 * builds the mesh parts once, then binds `count` so the copies are added or removed and the parts
 * relinked whenever the count changes. Each frame advances the clone's clock and updates every
 * copy's node tree, and Render draws the parts.
 */
#include "objects3d/obj3d_ctrl.h"

#include "params/param_io.h"

namespace mirevale {

DS_3D_Obj_Ctrl::DS_3D_Obj_Ctrl(unsigned int defaultSize, const DS_ImageFileLink& defaultImage,
                               const DS_MeshFile& defaultMesh)
    : size(defaultSize), image(defaultImage), mesh(defaultMesh) {}

void DS_3D_Obj_Ctrl::Visit(Archive& ar, uint32_t) {
  // Store assigns straight into the parameters, so loading `count` does not trigger the binding
  // that resizes the copies.
  Store(ar, "count", count);
  Store(ar, "size", size);
  image.Visit(ar, "image");
  mesh.Visit(ar, "mesh");
  VisitBase<DS_ViewObjCtrl>(ar, this);
}

std::shared_ptr<DS_ABObj> DS_3D_Obj_Ctrl::CreateObject() const {
  return std::make_shared<DS_3DObjArray>(
      std::unique_ptr<DS_3D_Obj_Ctrl>(static_cast<DS_3D_Obj_Ctrl*>(Clone().release())));
}

void DS_3D_Obj_Ctrl::LinkRootsAndChildren(const DS_ModelCopies& copies, DS_MeshParts& parts) {
  // Clearing first lets the method run again on every count change without doubling nodes; it
  // needs at least two parts.
  for (auto& p : parts) p->nodes.clear();
  for (const auto& copy : copies) {
    parts[0]->nodes.push_back(copy.get());
    // Example: 2 copies with 3 children each give part 0 two nodes and part 1 six.
    for (DS_Frame* child : copy->children) parts[1]->nodes.push_back(child);
  }
}

DS_3DObjArray::DS_3DObjArray(std::unique_ptr<DS_3D_Obj_Ctrl> clone)
    : DS_ABObj(std::move(clone)), clone_(static_cast<DS_3D_Obj_Ctrl*>(&constructor())) {
  clone_->BuildParts(parts_);
  // Parts are built before binding, because the binding calls CountChanged at once and that links
  // the parts.
  bindings_.Bind(this, clone_->count, &DS_3DObjArray::CountChanged);  // runs at once with the stored count
}

void DS_3DObjArray::CountChanged(unsigned int n) {
  while (copies_.size() < n) copies_.push_back(clone_->CreateInstance());
  // Removing from the front drops the oldest copies: with 5 copies and n = 3, the first 2 go.
  if (copies_.size() > n) copies_.erase(copies_.begin(), copies_.begin() + long(copies_.size() - n));
  clone_->LinkParts(copies_, parts_);
}

void DS_3DObjArray::FrameMove(float t) {
  clone_->Step(t);
  for (auto& copy : copies_) copy->UpdateWorld(nullptr);
}

void DS_3DObjArray::Render(DS_2D_Light& layer) {
  for (const auto& part : parts_) part->Render(layer);
}

}  // namespace mirevale
