/*
 * Keyword and float changes go straight to the material held at that moment, so one made before
 * SetMaterial stays with the old material and does not carry over to the newly shared one.
 */
#include "platform/render/MeshRenderer.h"

namespace eng {

void MeshRenderer::SetKeyword(const std::string& name, bool on) {
    material->SetKeyword(name, on);
}

void MeshRenderer::SetFloat(const std::string& name, float value) {
    material->SetFloat(name, value);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> shared) {
    if (shared) material = std::move(shared);
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Field<&MeshRenderer::shape>("shape")
        .Field<&MeshRenderer::material>("material")
        .Field<&MeshRenderer::receiveLight>("receiveLight")
        .Op<&MeshRenderer::SetKeyword>("SetKeyword")
        .Op<&MeshRenderer::SetFloat>("SetFloat");
}

}  // namespace eng
