/*
 * Advances a PlayState one movie frame at a time: advance runs the root's frame 0 on its first
 * call and ticks afterwards. tick recurses so every child sprite steps its own timeline before its
 * owner runs its next frame's commands, and run applies one command to an owner's children, which
 * stay sorted by depth. s.live and s.created follow every object added or removed, and once
 * tooMany or tooDeep is set, tick and run return at once, leaving the rest of the step undone.
 */
#include "media/core/SwfPlayer.h"

#include <algorithm>

namespace swf {
namespace {

// Counts an instance and everything under it, so removing a sprite takes its whole subtree off
// s.live: a sprite holding two shapes counts 3.
std::int64_t objects(const Instance& i) {
    std::int64_t n = 1;
    for (const Instance& c : i.children) n += objects(c);
    return n;
}

// Binary search on a list kept sorted by depth: returns the instance at that depth or the place
// one would be inserted, so inserting there keeps the order.
std::vector<Instance>::iterator at(std::vector<Instance>& list, int depth) {
    return std::lower_bound(list.begin(), list.end(), depth, [](const Instance& i, int d) { return i.depth < d; });
}

void apply(Instance& i, const Command& c) {
    if (c.matrix) i.matrix = *c.matrix;
    if (c.cxform) i.cxform = *c.cxform;
    if (c.ratio) i.ratio = *c.ratio;
    if (c.clipDepth) i.clipDepth = *c.clipDepth;
}

} // namespace

PlayState Player::start() const {
    PlayState s;
    s.root.timeline = &movie_.root;
    return s;
}

void Player::advance(PlayState& s) const {
    s.created = 0;
    if (s.frame < 0) {
        s.root.frame = 0;
        runFrame(s.root, 0, false, s, 0);
    } else {
        tick(s.root, s, 0, false);
    }
    ++s.frame;
}

void Player::tick(Instance& owner, PlayState& s, int nesting, bool loop) const {
    if (s.refused()) return;
    // Children tick before the owner's next frame, so a sprite this frame places was just entered
    // at its frame 0 and does not also step.
    for (Instance& c : owner.children)
        if (c.timeline) tick(c, s, nesting + 1, true);
    const int count = int(owner.timeline->frames.size());
    const int next = owner.frame + 1;
    if (next < count) {
        owner.frame = next;
        runFrame(owner, next, false, s, nesting);
        return;
    }
    // The movie's own timeline (loop false) stays on its last frame; a sprite of one frame, or
    // none, has nothing to rewind.
    if (!loop || count <= 1) return;
    // Rewinding: objects placed after frame 0 leave and their subtrees come off s.live; those from
    // frame 0 stay with their children and frames.
    auto later = std::remove_if(owner.children.begin(), owner.children.end(), [&](const Instance& i) {
        if (i.placedFrame == 0) return false;
        s.live -= objects(i);
        return true;
    });
    owner.children.erase(later, owner.children.end());
    owner.frame = 0;
    runFrame(owner, 0, true, s, nesting);
}

void Player::runFrame(Instance& owner, int frame, bool rewinding, PlayState& s, int nesting) const {
    if (frame < 0 || std::size_t(frame) >= owner.timeline->frames.size()) return;
    for (const Command& c : owner.timeline->frames[std::size_t(frame)]) run(owner, c, frame, rewinding, s, nesting);
}

void Player::run(Instance& owner, const Command& c, int frame, bool rewinding, PlayState& s, int nesting) const {
    if (s.refused()) return;
    std::vector<Instance>& list = owner.children;
    auto it = at(list, c.depth);
    const bool exists = it != list.end() && it->depth == c.depth;
    if (c.remove) {
        if (exists) {
            s.live -= objects(*it);
            list.erase(it);
        }
        return;
    }
    if (!c.hasCharacter) {
        if (exists) apply(*it, c);
        return;
    }
    if (exists && c.move && it->character == c.character) {
        apply(*it, c);
        return;
    }
    // Back at the first frame, what that frame placed is already there and keeps running.
    if (rewinding && exists && !c.move && it->character == c.character && it->placedFrame == 0) {
        // Values the command leaves out go back to their defaults, so the object looks as frame 0
        // placed it.
        it->matrix = c.matrix.value_or(QTransform());
        it->cxform = c.cxform.value_or(Cxform());
        it->ratio = c.ratio.value_or(0);
        it->clipDepth = c.clipDepth.value_or(0);
        return;
    }
    Instance n;
    n.depth = c.depth;
    n.character = c.character;
    n.ch = movie_.find(c.character);
    n.placedFrame = frame;
    if (exists && c.move) {
        // A new character in the old one's place keeps what the command does not give.
        n.matrix = it->matrix;
        n.cxform = it->cxform;
        n.ratio = it->ratio;
        n.clipDepth = it->clipDepth;
    }
    apply(n, c);
    if (exists) {
        s.live -= objects(*it);
        it = list.erase(it);
    }
    // Two bounds: at most maxInstances on the stage, and four times that created in one step. With
    // 10000, the 40001st object made in one advance is refused even if few stay live; created
    // grows only once the first bound passes, and a refused replacement leaves its depth empty.
    if (s.live >= limits_.maxInstances || ++s.created > 4 * std::int64_t(limits_.maxInstances)) {
        s.tooMany = true;
        return;
    }
    ++s.live;
    it = list.insert(it, std::move(n));
    if (it->ch && it->ch->kind == Character::Kind::Sprite) enter(*it, s, nesting + 1);
}

void Player::enter(Instance& inst, PlayState& s, int nesting) const {
    // Beyond maxNesting the sprite stays on the list with no timeline, so tick skips it and it
    // shows no contents.
    if (nesting > limits_.maxNesting) {
        s.tooDeep = true;
        return;
    }
    inst.timeline = &static_cast<const SpriteChar*>(inst.ch)->timeline;
    inst.frame = 0;
    runFrame(inst, 0, false, s, nesting);
}

} // namespace swf
