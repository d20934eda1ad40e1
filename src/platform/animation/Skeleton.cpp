/*
 * Computes a model's pose from its animator and turns poses into matrices. PoseFor starts from
 * RestPose, lets SampleClip overwrite the nodes that the clip moves, and blends two such poses
 * during a cross-fade. NodeMatrices then chains a pose's local placements down the node tree, and
 * JointMatrices takes that result for one skin. The functions share no state; the pose and the
 * matrices must belong to the same model, since they are indexed by its nodes.
 */
#include "platform/animation/Skeleton.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/Animator.h"

namespace eng {

namespace {

// Needs ascending key times, at least one of them, and a value for each. Rotations are stored as
// x, y, z, w, while Quat's constructor takes w first.
Vec4 Sample(const ModelChannel& c, float t, bool rotation) {
    const auto& times = c.times;
    if (t <= times.front() || times.size() == 1) return c.values.front();
    if (t >= times.back()) return c.values.back();
    // Here t lies between the first and last key, so k is at least 1 and in range. With keys at 0,
    // 0.5 and 1, t = 0.6 gives k = 2, a = 1 and u = 0.2.
    const size_t k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t a = k - 1;
    if (c.step) return c.values[a];
    const float span = times[k] - times[a];
    const float u = span > 0 ? (t - times[a]) / span : 0;
    if (!rotation) return glm::mix(c.values[a], c.values[k], u);
    const Vec4& p = c.values[a];
    const Vec4& q = c.values[k];
    const Quat r = glm::slerp(Quat(p.w, p.x, p.y, p.z), Quat(q.w, q.x, q.y, q.z), u);
    return {r.x, r.y, r.z, r.w};
}

// One scene clip played on the model, `t` seconds into it.
bool SampleAnimatorClip(const Model& model, const AnimationClip& clip, float t, ModelPose& pose) {
    const ModelClip* mc = model.FindClip(clip.name);
    if (!mc) return false;
    // At 1 s into a 2 s scene clip the share is 0.5, so a 3 s model clip is sampled at 1.5 s. A
    // scene clip without a positive length shows the model clip's end.
    const float share = clip.length > 0 ? std::clamp(t / clip.length, 0.0f, 1.0f) : 1.0f;
    SampleClip(*mc, share * mc->length, pose);
    return true;
}

}  // namespace

ModelPose RestPose(const Model& model) {
    ModelPose pose(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    return pose;
}

void SampleClip(const ModelClip& clip, float t, ModelPose& pose) {
    for (const ModelChannel& c : clip.channels) {
        // Nodes without a usable channel keep what the pose already held, which is why callers
        // pass in a rest pose.
        if (c.node < 0 || static_cast<size_t>(c.node) >= pose.size() || c.values.empty()) continue;
        NodePose& n = pose[static_cast<size_t>(c.node)];
        const Vec4 v = Sample(c, t, c.path == ChannelPath::Rotation);
        switch (c.path) {
            case ChannelPath::Translation:
                n.translation = Vec3(v);
                break;
            case ChannelPath::Rotation:
                // End and stepped keys come back as stored, so the unit length is restored here.
                n.rotation = glm::normalize(Quat(v.w, v.x, v.y, v.z));
                break;
            case ChannelPath::Scale:
                n.scale = Vec3(v);
                break;
        }
    }
}

void BlendPose(ModelPose& pose, const ModelPose& to, float w) {
    w = std::clamp(w, 0.0f, 1.0f);
    for (size_t i = 0; i < pose.size() && i < to.size(); ++i) {
        pose[i].translation = glm::mix(pose[i].translation, to[i].translation, w);
        pose[i].rotation = glm::slerp(pose[i].rotation, to[i].rotation, w);
        pose[i].scale = glm::mix(pose[i].scale, to[i].scale, w);
    }
}

std::vector<glm::mat4> NodeMatrices(const Model& model, const ModelPose& pose) {
    std::vector<glm::mat4> out(model.nodes.size(), glm::mat4(1));
    // The order must list parents before their children, because each node reads its parent's
    // finished matrix.
    for (int n : model.order) {
        const size_t i = static_cast<size_t>(n);
        const NodePose& p = pose[i];
        const glm::mat4 local = glm::translate(glm::mat4(1), p.translation) * glm::mat4_cast(p.rotation) *
                                glm::scale(glm::mat4(1), p.scale);
        const int parent = model.nodes[i].parent;
        out[i] = parent >= 0 ? out[static_cast<size_t>(parent)] * local : local;
    }
    return out;
}

// An index outside the model's skins, such as -1, gives an empty list.
std::vector<glm::mat4> JointMatrices(const Model& model, int skin, const std::vector<glm::mat4>& nodes) {
    std::vector<glm::mat4> out;
    if (skin < 0 || static_cast<size_t>(skin) >= model.skins.size()) return out;
    const ModelSkin& s = model.skins[static_cast<size_t>(skin)];
    out.reserve(s.joints.size());
    for (size_t j = 0; j < s.joints.size(); ++j)
        out.push_back(nodes[static_cast<size_t>(s.joints[j])] * s.inverseBind[j]);
    return out;
}

ModelPose PoseFor(const Model& model, const Animator* animator) {
    ModelPose pose = RestPose(model);
    if (!animator || !animator->currentClip()) return pose;
    SampleAnimatorClip(model, *animator->currentClip(), animator->clipTime(), pose);
    const AnimationClip* from = animator->fadingClip();
    if (!from) return pose;
    // Starts from rest too, so a node that only one of the clips moves fades to or from its rest
    // placement.
    ModelPose old = RestPose(model);
    SampleAnimatorClip(model, *from, animator->fadingClipTime(), old);
    BlendPose(old, pose, animator->blendWeight());
    return old;
}

}  // namespace eng
