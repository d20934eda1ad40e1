/*
 * Binds the component's three fields to the keys that scene data uses for them.
 */
#include "platform/render/ModelRenderer.h"

namespace eng {

void ModelRenderer::Describe(TypeInfo<ModelRenderer>& t) {
    t.Field<&ModelRenderer::model>("model")
        .Field<&ModelRenderer::color>("color")
        .Field<&ModelRenderer::receiveLight>("receiveLight");
}

}  // namespace eng
