#pragma once

#include "Components/CollisionComponent.h"

class GameObject;

// Pushes an object's sprite out of a box on the given side. Only the sprite
// moves: the object's own box keeps its place until it is next refreshed.
void pushOut(GameObject* object, CollisionComponent* collided,
             CollisionComponent::CollisionSide side);
