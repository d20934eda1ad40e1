/*
 * Makes the render module known to the registry: components under the type names that data refers
 * to them by, and both subsystems in the render stage. Renaming a string here breaks data that
 * uses it.
 */
#include "platform/Modules.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

void eng::RegisterRender(Registry& r) {
    r.AddComponent<Camera>("Camera");
    r.AddComponent<Light>("Light");
    r.AddComponent<MeshRenderer>("MeshRenderer");
    r.AddComponent<ModelRenderer>("ModelRenderer");
    r.AddComponent<ParticleEmitter>("ParticleEmitter");
    r.AddSubsystem<RenderSystem>(Stage::Render);
    r.AddSubsystem<RenderSettings>(Stage::Render);
}
