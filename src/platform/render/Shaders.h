#pragma once
#include <string>

namespace eng {

/// The lights considered in a frame, nearest reach to the eye first.
inline constexpr int kMaxLights = 12;
/// The lights that shade one part: the light loop is most of the scene's fragment cost.
inline constexpr int kLightsPerPart = 3;

/// The GLSL of each pass, written to the subset shared by desktop GL 3.3 and GLES 3.0; `es` picks the
/// version line and precision header.
/// `skinned`: the variant for skinned models, which moves each vertex by up to four joint matrices.
std::string SceneVertexShader(bool es, bool skinned = false);
std::string SceneFragmentShader(bool es);
std::string ParticleVertexShader(bool es);
std::string ParticleFragmentShader(bool es);
std::string PostVertexShader(bool es);
std::string PostFragmentShader(bool es);
std::string UIVertexShader(bool es);
std::string UIFragmentShader(bool es);
/// The picture scaled up to the window: the UI's vertex shader, the texture as it is.
std::string CopyFragmentShader(bool es);

}  // namespace eng
