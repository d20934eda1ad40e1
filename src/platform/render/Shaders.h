#pragma once
#include <string>

namespace eng {

inline constexpr int kMaxLights = 12;

/// The GLSL of each pass, written to the subset shared by desktop GL 3.3 and GLES 3.0; `es` picks the
/// version line and precision header.
std::string SceneVertexShader(bool es);
std::string SceneFragmentShader(bool es);
std::string ParticleVertexShader(bool es);
std::string ParticleFragmentShader(bool es);
std::string PostVertexShader(bool es);
std::string PostFragmentShader(bool es);
std::string UIVertexShader(bool es);
std::string UIFragmentShader(bool es);

}  // namespace eng
