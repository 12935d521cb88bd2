#pragma once
// Builds a well piece by piece. It sits on the heap of building material (a trigger volume and a
// mesh renderer). When the heap meets a well site (tag "Well", whose children are the finished
// well's pieces) it sends one copy of the piece template per child from the heap to that child's
// pose, one after another, while the heap shrinks; then the heap is hidden and the level is
// complete. Levels 6 and 7 complete early, from piece 176 and 159 on. Each placed piece moves the
// mission bar by its share of the pieces the level needs.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class WellConstruction : public NodeScript {
public:
    NodeRef placingPrefab;             // the piece template copied for each piece
    NodeRef level5NewCamTarget;        // free-look camera target in level 5
    NodeRef level6NewCamTarget;        // free-look camera target in level 6
    bool isAllow = false;              // construction starts only while true
    int total = 0;                     // pieces: the well site's child count
    int current = 0;                   // index of the piece being placed
    NodeRef temp;                      // the well site
    Vec3 currentPos{0.f};              // world position of the current piece
    Vec3 currentScale{1.f};            // local scale of the current piece
    Vec3 orgScale{1.f};                // the heap's scale after the current step
    Quat currentRot{1.f, 0.f, 0.f, 0.f};   // world rotation of the current piece
    float timeSpeed = 0.5f;            // seconds per piece

    void onTriggerEnter(Node& other) override;
    Routine WaitForComplete();

private:
    void startConstruction(Node& site);
    void ConstructionMagic(int n);
    void shrinkHeap();
    void sendPiece(Node& site, Node& piece);
    void reportPieces();           // the mission bar at the share of pieces placed
    void finish();
};

void registerWellConstruction(Registry& registry);

} // namespace gw
