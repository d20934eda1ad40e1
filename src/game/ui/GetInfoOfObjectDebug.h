#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"

/// Developer aid for UI objects: logs the object's placement, name and active flag at start and 4 s later.
class GetInfoOfObjectDebug final : public eng::Component {
public:
    /// "(x.xx, y.yy, z.zz)": two decimals, a point, comma and blank between; never a negative zero.
    static std::string VectorText(const eng::Vec3& v);
    /// The report line for the object as it is now.
    std::string ReportLine() const;

    static void Describe(eng::TypeInfo<GetInfoOfObjectDebug>& t);

protected:
    void OnStart() override;

private:
    eng::Task DebugInfo();
};
