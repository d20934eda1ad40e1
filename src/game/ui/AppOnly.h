#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A control only an app has, such as Quit: a page in a browser hides it, since the browser closes the
/// tab and a page that stops itself only freezes. Acts once, at start.
class AppOnly final : public eng::Component {
public:
    static void Describe(eng::TypeInfo<AppOnly>& t);

protected:
    void OnStart() override;
};
