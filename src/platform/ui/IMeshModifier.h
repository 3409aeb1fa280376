#pragma once
// A component beside a graphic that rewrites its geometry before it is drawn (Shadow).
// Modifiers run in component order.
namespace vantor {

class UiMesh;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

}  // namespace vantor
