#pragma once
// A part of the engine that lives beside the core (physics, camera rigs, ads, ...) and takes
// part in the frame through these calls. Systems are made when the engine is made, in the
// order their modules registered them (Registry::addSystem), and are reached by type with
// Engine::system<T>(). Each call runs the systems in that order.
namespace gw {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void programStart() {}               // a program start: drop program-wide state
    virtual void physicsStep(float /*dt*/) {}    // after the scripts' physics-step hooks of one step
    virtual void lateFrame(float /*unscaledDt*/) {}  // after the tweens, before the frame is shown
    virtual void sceneCleared() {}               // the scene is gone (unload, program end)
};

} // namespace gw
