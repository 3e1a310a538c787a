#pragma once
// Building a look's parts as objects: a part becomes an object under its
// parent with its place, size and turn, and a mesh or words when it has them.
// A part that is only a mesh, unnamed and with nothing below it, becomes a part
// of its parent's mesh group instead (it draws the same and costs no object).
// Where nothing draws (Engine::drawsNothing), the meshes are left out: the
// objects, names, words and everything else of a look are built as always.
#include "engine/engine.h"
#include "game/content/art.h"

namespace content {

/// Builds one part and those below it under `parent`, moved by `offset`; returns the part's object
/// (for a part going into an existing child, that child; the parent when there is no such child, or when the
/// part went in the parent's mesh group).
engine::GameObject& build(engine::Engine& e, engine::GameObject& parent, const Part& part,
                          glm::vec3 offset = {});
/// Builds one part's own object (its place, mesh and words) under `parent` without the parts below it, which
/// buildBelow() adds later: what is not shown yet costs no memory.
engine::GameObject& buildTop(engine::Engine& e, engine::GameObject& parent, const Part& part, glm::vec3 offset = {});
/// Builds the parts below `part` under `top`, the object buildTop() made for it.
void buildBelow(engine::Engine& e, engine::GameObject& top, const Part& part);
/// Builds every part of a look under `parent`, the top ones moved by `offset`.
void build(engine::Engine& e, engine::GameObject& parent, const Look& look, glm::vec3 offset = {});
/// Gives the look built under `near` a far version: its meshes show only up to the far look's switch, and the far
/// look, built under it too, only from there on.
void buildFar(engine::Engine& e, engine::GameObject& near, const FarLook& far);

} // namespace content
