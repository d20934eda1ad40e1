#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Model.h"

namespace eng {

class Animator;

/// A node's placement relative to its parent.
struct NodePose {
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};
/// One placement per node of a model.
using ModelPose = std::vector<NodePose>;

/// Every node where the model file puts it.
ModelPose RestPose(const Model& model);
/// Sets the nodes a clip moves to their values `t` seconds into it (held at its ends).
void SampleClip(const ModelClip& clip, float t, ModelPose& pose);
/// Moves `pose` a share `w` (0..1) of the way to `to`: the cross-fade of two clips.
void BlendPose(ModelPose& pose, const ModelPose& to, float w);
/// Each node's matrix in the model's space.
std::vector<glm::mat4> NodeMatrices(const Model& model, const ModelPose& pose);
/// A skin's joint matrices, what its vertices are multiplied by: each joint's matrix times its inverse
/// bind matrix.
std::vector<glm::mat4> JointMatrices(const Model& model, int skin, const std::vector<glm::mat4>& nodes);

/// The pose an animator shows on a model: its clip, matched to the model's by name without case and
/// stretched to the scene clip's length (so the scene's event times hold whatever the file's timing), and
/// during a cross-fade the clip it leaves, weighed out. A clip the model lacks leaves the rest pose;
/// no animator (or none playing) shows the rest pose.
ModelPose PoseFor(const Model& model, const Animator* animator);

}  // namespace eng
