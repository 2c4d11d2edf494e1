#pragma once
// Behaviours told when a camera is about to draw the renderer on their
// object (a water surface renders its reflection then). A listener adds
// itself while enabled; the render phase asks every listener whose object's
// renderer the view will draw, before it collects the view, with the
// drawing camera as Camera::current(). Main thread only.

#include "engine/math/Matrix4x4.h"

namespace orv::engine {

class Behaviour;
struct View;

class WillRenderListener {
public:
    virtual ~WillRenderListener() = default;
    virtual void OnWillRenderObject() = 0;
};

class WillRender {
public:
    // `owner` is the listener's behaviour (its object's renderer decides).
    static void Add(Behaviour& owner, WillRenderListener& listener);
    static void Remove(WillRenderListener& listener);
    // Calls the listeners whose object's renderer the view draws.
    static void Notify(const View& view, const Matrix4x4& culling);
};

}  // namespace orv::engine
