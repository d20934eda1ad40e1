// The lit scene at the internal resolution: what is drawn, its lights, in near-to-far order.
#include "platform/render/GLRendererParts.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/Skeleton.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Figure.h"
#include "platform/render/Light.h"
#include "platform/render/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderSettings.h"

namespace eng {

using namespace glr;

// Turns one renderer into entries in out, one for each part it is made of. The shape name is tried
// in a fixed order: primitive, then "figure", then prop recipe, then a plain box, so a prop that
// shares a primitive's name would not be reached. The renderer must have a material, as it is
// dereferenced without a test.
void GLRenderer::CollectDraws(Engine& engine, MeshRenderer& r, std::vector<Draw>& out) {
    const Material& mat = *r.material;
    const glm::mat4 world = r.transform().WorldMatrix();
    const bool unlit = mat.Unlit() || !r.receiveLight;
    auto add = [&](const std::string& prim, const glm::mat4& local, Vec4 color, const std::string& tex,
                   int seed, Vec3 emissive) {
        // A part is placed in the renderer's space first and in the world second, so the factors
        // cannot be swapped. The lengths of the combined matrix's columns are the part's size
        // along its own axes, which the shader receives as the UV scale.
        const glm::mat4 m = world * local;
        // The draw keeps a pointer to the mesh, not a copy, so the mesh has to stay where it is in
        // memory until DrawScene has drawn the list.
        out.push_back({&Mesh(prim), m, Bounds::OfUnitCube(m), ColumnLengths(m), color, emissive,
                       Texture(tex, seed, engine.log, &r), mat.tiling, unlit});
    };
    if (IsPrimitive(r.shape)) {
        add(r.shape, glm::mat4(1), mat.color, mat.texture, mat.seed, mat.emissive);
        return;
    }
    if (r.shape == "figure") {
        for (const FigurePart& p : BuildFigure(figures_.PoseOf(engine, r))) {
            switch (p.role) {
                case FigurePartRole::Body:
                    add(p.shape, p.local, mat.color, mat.texture, mat.seed, mat.emissive);
                    break;
                case FigurePartRole::Skin:
                    // Skin and eyes use fixed colours and ignore the material, so tinting a figure
                    // changes its body parts only. The light switch still comes from the renderer.
                    add(p.shape, p.local, {0.62f, 0.58f, 0.52f, 1}, "", 0, Vec3(0));
                    break;
                case FigurePartRole::Eye:
                    add(p.shape, p.local, {0.05f, 0, 0, 1}, "", 0, {0.55f, 0.04f, 0.02f});
                    break;
            }
        }
        return;
    }
    if (const PropDef* prop = props_.Find(r.shape)) {
        // A prop made as a model takes the renderer's colour as a tint (a door's own wood) and its
        // material's light switch (the highlight), but none of its textures.
        if (!prop->model.empty())
            AddModelDraws(engine, prop->model, "MeshRenderer", r.gameObject(), world, mat.color, mat.emissive,
                          unlit, nullptr, out);
        // The parts are added even when the prop also has a model, so a recipe can combine the
        // two.
        for (const PropPart& p : prop->parts) {
            // A value missing from the part falls back to the material's. The shade then darkens
            // or brightens the colour but leaves alpha alone: 0.5 turns (0.8, 0.6, 0.4, 1) into
            // (0.4, 0.3, 0.2, 1).
            Vec4 c = p.color.value_or(mat.color);
            c = Vec4(Vec3(c) * p.shade, c.w);
            add(p.shape, p.local, c, p.texture.value_or(mat.texture), p.seed.value_or(mat.seed),
                p.emissive.value_or(mat.emissive));
        }
        return;
    }
    // This code runs for each frame the renderer is drawn, so the map limits the log to one
    // warning for each shape name. The "shape:" prefix keeps these keys apart from the "model:"
    // keys of AddModelDraws.
    if (!warned_["shape:" + r.shape])
        engine.log.Warning("MeshRenderer: unknown shape '" + r.shape +
                           "' (no primitive, figure or prop recipe "
                           "assets/props/" +
                           r.shape + ".json), asked for by " + Asker(r) + ", drawn as a box");
    warned_["shape:" + r.shape] = true;
    add("box", glm::mat4(1), mat.color, mat.texture, mat.seed, mat.emissive);
}

// A disabled Animator is treated like a missing one: null goes on to PoseFor in both cases. The
// glow is zero because here it can come only from the model's own materials.
void GLRenderer::CollectModelDraws(Engine& engine, ModelRenderer& r, std::vector<Draw>& out) {
    const Animator* anim = r.gameObject().GetComponent<Animator>();
    if (anim && !anim->isActiveAndEnabled()) anim = nullptr;
    AddModelDraws(engine, r.model, "ModelRenderer", r.gameObject(), r.transform().WorldMatrix(), r.color,
                  Vec3(0), !r.receiveLight, anim, out);
}

// Shared by props made as models and by ModelRenderer. It walks the nodes and adds one draw for
// each part of a node's mesh, so a mesh used by two nodes is drawn twice. The tint multiplies each
// material's colour while the glow is added to its emission. If the model cannot be had, nothing
// is added to out.
void GLRenderer::AddModelDraws(Engine& engine, const std::string& path, const char* asker,
                               const GameObject& who, const glm::mat4& world, Vec4 tint, Vec3 glow,
                               bool unlit, const Animator* anim, std::vector<Draw>& out) {
    std::string error;
    const std::shared_ptr<const Model> model = models_ ? models_->Get(path, error) : nullptr;
    if (!model) {
        if (!warned_["model:" + path])
            engine.log.Warning(std::string(asker) + ": cannot draw '" + who.Path() + "' in scene '" +
                               who.scene().name() + "': " + error);
        warned_["model:" + path] = true;
        return;
    }
    const GpuModel& g = UploadModel(model);
    const std::vector<glm::mat4> nodes = NodeMatrices(*model, PoseFor(*model, anim));
    for (size_t n = 0; n < model->nodes.size(); ++n) {
        const ModelNode& node = model->nodes[n];
        // Nodes without a mesh only place others or act as joints. The second test guards nodes[n]
        // below against an empty list of matrices.
        if (node.mesh < 0 || nodes.empty()) continue;
        // A skinned mesh goes where its joints take it; its own node's placement does not count.
        int palette = -1;
        if (node.skin >= 0) {
            // The draw stores an index into palettes_ and not a pointer, because the vector may
            // move its contents as later models add their palettes.
            palette = static_cast<int>(palettes_.size());
            palettes_.push_back(JointMatrices(*model, node.skin, nodes));
        }
        const glm::mat4 m = palette >= 0 ? world : world * nodes[n];
        for (const GpuModel::Part& part : g.meshes[static_cast<size_t>(node.mesh)]) {
            // A tint of (1, 0.5, 0.5, 1) on a base colour of (0.8, 0.8, 0.8, 1) gives (0.8, 0.4,
            // 0.4, 1). A part with no material keeps the tint and glow as they came, with the
            // white_ texture.
            Vec4 color = tint;
            Vec3 emissive = glow;
            GLuint tex = white_;
            if (part.material >= 0) {
                const ModelMaterial& mat = model->materials[static_cast<size_t>(part.material)];
                color *= mat.baseColor;
                emissive += mat.emissive;
                if (mat.image >= 0 && g.textures[static_cast<size_t>(mat.image)])
                    tex = g.textures[static_cast<size_t>(mat.image)];
            }
            // A posed skin reaches beyond its bind pose: a raised arm, a lunge.
            const float margin = palette >= 0 ? 0.35f : 0.0f;
            // The box is a unit cube centred on the origin, moved and stretched over the bounds. A
            // skinned part from -0.5 to 0.5 grows to -0.85 to 0.85, a size of 1.7. A flat part
            // keeps a thickness of 0.001, since a zero scale would make the matrix singular.
            const Vec3 lo = part.boundsMin - margin, hi = part.boundsMax + margin;
            const glm::mat4 box = m * glm::translate(glm::mat4(1), (lo + hi) * 0.5f) *
                                  glm::scale(glm::mat4(1), glm::max(hi - lo, 1e-3f));
            // UV scale and tiling stay at 1, so a model's texture coordinates do not change with
            // its size. The box serves twice: for the view test through its bounds, and for
            // choosing the part's lights.
            out.push_back({&part.mesh, m, Bounds::OfUnitCube(box), Vec3(1), color, emissive, tex, 1.0f, unlit,
                           palette, box});
        }
    }
}

// Clears the target, picks the lights, gathers the draws, drops the unseen ones, sorts the rest
// and draws them, then lets the particles follow. The order matters: the draws hold indices into
// palettes_, and the light choice holds indices into the sorted and shortened light list. Without
// a main camera only the clear takes place.
void GLRenderer::DrawScene(Engine& engine, Size2 size) {
    EnsureTarget(size);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size.width, size.height);
    const Camera* cam = Camera::Main(engine);
    const RenderSettings* settings = engine.Get<RenderSettings>();
    const bool fog = settings && settings->fogEnabled;
    Vec3 clear = cam ? Vec3(cam->backgroundColor) : Vec3(0);
    // Fog takes the place of the background colour, so that distant things fade into the same
    // colour that lies behind them. The same value goes to the shader as u_fog.
    if (fog) clear = Vec3(settings->fogColor);
    glClearColor(clear.x, clear.y, clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;

    const Transform& ct = cam->transform();
    const Vec3 eye = ct.position();
    // The engine looks down +Z with +X to the right; GL's eye space looks down -Z, hence the mirror (and
    // the clockwise front faces below).
    const glm::mat4 view = glm::scale(glm::mat4(1), Vec3(1, 1, -1)) *
                           glm::inverse(glm::translate(glm::mat4(1), eye) * glm::mat4_cast(ct.rotation()));
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    // The limits keep the projection valid whatever the camera holds. A near plane of 0.1 with a
    // far plane of 0.05, for example, gives a far plane of 0.11. The field of view is the vertical
    // one, and the height of size must not be zero for the aspect above.
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 5.0f, 170.0f)), aspect,
                         std::max(cam->nearClip, 0.001f), std::max(cam->farClip, cam->nearClip + 0.01f));
    const glm::mat4 viewProj = proj * view;

    // Lights: the ones that reach nearest to the eye win the few slots.
    std::vector<LightData> lights;
    const double now = engine.time.time;
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            for (Light* l : o->GetComponents<Light>()) {
                if (!l->isActiveAndEnabled() || l->range <= 0) continue;
                const Vec3 p = o->transform.position();
                // Distance to the edge of the light's range, negative when the eye is inside it. A
                // light 10 away with range 12 ranks -2 and beats one 3 away with range 1, which
                // ranks 2.
                const float rank = glm::length(p - eye) - l->range;
                // A spot of 60 degrees stores the cosine of 30, about 0.87. Other lights store -2,
                // which no cosine can be, so a direction compared with it always falls inside the
                // cone.
                const float cosHalf = l->kind == LightType::Spot
                                          ? std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) / 2))
                                          : -2.0f;
                lights.push_back({Vec4(p, l->range), Vec4(o->transform.forward(), cosHalf),
                                  l->color * l->IntensityAt(now), rank});
            }
    std::sort(lights.begin(), lights.end(), [](auto& a, auto& b) { return a.rank < b.rank; });
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);

    std::vector<Draw> draws;
    // Palette indices start again at zero each frame, so this must come before the collecting and
    // nothing may clear the list again until the draw loop is done.
    palettes_.clear();
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects()) {
            // The two tests are independent: an object with both kinds of renderer is drawn by
            // both.
            if (auto* r = o->GetComponent<MeshRenderer>(); r && r->isActiveAndEnabled())
                CollectDraws(engine, *r, draws);
            if (auto* m = o->GetComponent<ModelRenderer>(); m && m->isActiveAndEnabled())
                CollectModelDraws(engine, *m, draws);
        }
    // Comes after the collecting because that is where PoseOf is called for the figures of this
    // frame.
    figures_.ForgetUnposed(engine.time.frameCount);
    // The software rasteriser pays for every part sent and every pixel shaded: parts out of view stay
    // home, and near ones go first so that the depth test spares the lighting of what they hide.
    const Frustum frustum(viewProj);
    std::erase_if(draws, [&](const Draw& d) { return !frustum.Sees(d.bounds); });
    const Vec3 ahead = ct.forward();
    // Sorts by depth along the view direction, not by straight distance, as that is what the depth
    // test compares. Skinned and plain parts therefore mix, and the program may change several
    // times in a frame.
    std::sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
        return glm::dot(a.bounds.center - eye, ahead) < glm::dot(b.bounds.center - eye, ahead);
    });
    // Built after the sort and the cut, entry for entry with lights, because LightsForPart returns
    // positions in this list that are then used to index lights. The brightest colour channel
    // stands for a light's strength.
    std::vector<LightReach> reach;
    for (const LightData& l : lights)
        reach.push_back({Vec3(l.position), l.position.w, std::max({l.color.x, l.color.y, l.color.z})});

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // The skinned parts use the scene's program with the joints added; each gets the frame's uniforms the
    // first time it is bound.
    bool frameSet[2] = {false, false};
    // Locations belong to one program, so bind fetches them again at each switch. GL ignores a
    // uniform set at location -1, so a name the program lacks does no harm.
    GLint uModel = -1, uNormal = -1, uUvScale = -1, uWorldUV = -1, uTiling = -1, uColor = -1, uEmissive = -1,
          uUnlit = -1, uLightCount = -1, uLightPos = -1, uLightDir = -1, uLightColor = -1, uJoints = -1;
    int bound = -1;
    auto bind = [&](int skinned) {
        if (bound == skinned) return;
        bound = skinned;
        Program& p = skinned ? *skinned_ : *scene_;
        glUseProgram(p.id);
        if (!frameSet[skinned]) {
            frameSet[skinned] = true;
            glUniformMatrix4fv(p["u_viewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
            // Device coordinates run from -1 to 1, so half the size is the number of pixels in one
            // unit: a width of 640 gives 320.
            glUniform2f(p["u_snapGrid"], size.width * 0.5f, size.height * 0.5f);
            glUniform3f(p["u_ambient"], 0.045f, 0.045f, 0.055f);
            glUniform3fv(p["u_cameraPos"], 1, glm::value_ptr(eye));
            // Zero density stands for no fog. The settings pointer is read only when fog is true,
            // which already implies that it is not null.
            glUniform4f(p["u_fog"], clear.x, clear.y, clear.z,
                        fog ? std::max(settings->fogDensity, 0.0f) : 0.0f);
            glUniform1i(p["u_texture"], 0);
        }
        uModel = p["u_model"], uNormal = p["u_normalMatrix"], uUvScale = p["u_uvScale"],
        uWorldUV = p["u_worldUV"], uTiling = p["u_tiling"], uColor = p["u_color"],
        uEmissive = p["u_emissive"], uUnlit = p["u_unlit"], uLightCount = p["u_lightCount"],
        uLightPos = p["u_lightPos[0]"], uLightDir = p["u_lightDir[0]"], uLightColor = p["u_lightColor[0]"],
        uJoints = skinned ? p["u_joints[0]"] : -1;
    };
    bind(0);
    // Each part gets only the brightest few of the lights that reach it, packed at the front of the arrays:
    // the shader then walks a short list with plain indices.
    Vec4 partPos[kLightsPerPart], partDir[kLightsPerPart];
    Vec3 partColor[kLightsPerPart];
    // State changes cost the software rasteriser a revalidation: made only when a part needs another.
    int culling = -1;
    for (const Draw& d : draws) {
        bind(d.joints >= 0 ? 1 : 0);
        if (d.joints >= 0 && !palettes_[static_cast<size_t>(d.joints)].empty()) {
            const auto& joints = palettes_[static_cast<size_t>(d.joints)];
            glUniformMatrix4fv(uJoints, static_cast<GLsizei>(joints.size()), GL_FALSE,
                               glm::value_ptr(joints[0]));
        }
        if (culling != (d.mesh->twoSided ? 0 : 1)) {
            culling = d.mesh->twoSided ? 0 : 1;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        // The inverse transpose keeps normals at right angles to surfaces under uneven scale: with
        // a scale of (2, 1, 1) a normal's x is halved, not doubled. It needs a matrix that can be
        // inverted, so no axis may have zero scale.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform3fv(uUvScale, 1, glm::value_ptr(d.uvScale));
        glUniform1f(uWorldUV, d.mesh->worldUV ? 1.0f : 0.0f);
        glUniform1f(uTiling, d.tiling);
        glUniform4fv(uColor, 1, glm::value_ptr(d.color));
        glUniform3fv(uEmissive, 1, glm::value_ptr(d.emissive));
        glUniform1f(uUnlit, d.unlit ? 1.0f : 0.0f);
        // An unlit part leaves the light uniforms of the part before it in place, so the shader
        // must not rely on them while u_unlit is set.
        if (!d.unlit) {
            // A zero in the box's last element means that no box was given, as with primitives;
            // the model matrix then serves, because it already maps the unit cube onto the part.
            const std::vector<int> reaching =
                LightsForPart(reach, d.lightBox[3][3] != 0 ? d.lightBox : d.model, kLightsPerPart);
            const GLsizei n = static_cast<GLsizei>(reaching.size());
            for (GLsizei i = 0; i < n; ++i) {
                const LightData& l = lights[static_cast<size_t>(reaching[static_cast<size_t>(i)])];
                partPos[i] = l.position;
                partDir[i] = l.direction;
                partColor[i] = l.color;
            }
            glUniform1i(uLightCount, n);
            if (n > 0) {
                glUniform4fv(uLightPos, n, glm::value_ptr(partPos[0]));
                glUniform4fv(uLightDir, n, glm::value_ptr(partDir[0]));
                glUniform3fv(uLightColor, n, glm::value_ptr(partColor[0]));
            }
        }
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    stats_.drawCalls = static_cast<int>(draws.size());
    stats_.lights = static_cast<int>(lights.size());
    // Winding and culling go back to GL's defaults before the particles. The depth test stays on
    // for them, so that solid parts can hide them, and goes off only afterwards.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    const Vec3 right = ct.right(), up = ct.up();
    DrawParticles(engine, viewProj, right, up);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace eng
