#pragma once
// A map's list of units that knows when it changed.
//
// The hero and monster lists are read all over the AI, bullet and event code
// and changed in a few places (units created, removed, the map cleared). The
// list hands out read-only iteration, so every change goes through one of
// its own calls, and each of those counts a generation: the map's search
// snapshots and serial index are rebuilt only after units came or went.
#include <cstdint>
#include <list>
#include <vector>

class GameUnitB2DBodyNode;

class UnitList {
    using Items = std::list<GameUnitB2DBodyNode*>;

  public:
    using value_type = GameUnitB2DBodyNode*;
    using size_type = Items::size_type;
    using iterator = Items::const_iterator;
    using const_iterator = Items::const_iterator;

    UnitList() = default;
    UnitList(const UnitList& other) : items_(other.items_) {}
    UnitList& operator=(const UnitList& other) {
        ++generation_;
        items_ = other.items_;
        return *this;
    }

    /// Counts every change of the list's members or order.
    std::uint64_t generation() const { return generation_; }

    /// The list itself, for code that reads a plain list.
    operator const Items&() const { return items_; }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_type size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    GameUnitB2DBodyNode* front() const { return items_.front(); }
    GameUnitB2DBodyNode* back() const { return items_.back(); }

    void push_back(GameUnitB2DBodyNode* unit) {
        ++generation_;
        items_.push_back(unit);
    }
    void push_front(GameUnitB2DBodyNode* unit) {
        ++generation_;
        items_.push_front(unit);
    }
    const_iterator insert(const_iterator at, GameUnitB2DBodyNode* unit) {
        ++generation_;
        return items_.insert(at, unit);
    }
    const_iterator erase(const_iterator at) {
        ++generation_;
        return items_.erase(at);
    }
    size_type remove(const GameUnitB2DBodyNode* unit) {
        ++generation_;
        return items_.remove_if([unit](const GameUnitB2DBodyNode* u) { return u == unit; });
    }
    template <class Pred>
    size_type remove_if(Pred pred) {
        ++generation_;
        return items_.remove_if(pred);
    }
    void clear() {
        ++generation_;
        items_.clear();
    }

  private:
    Items items_;
    std::uint64_t generation_ = 0;
};

/// One unit of a list and where it stood when its list's spots were taken.
struct UNIT_SPOT {
    float x = 0.0f;
    float y = 0.0f;
    GameUnitB2DBodyNode* unit = nullptr;
};

/// A packed copy of a unit list's positions, in list order. It is taken
/// again when the list changed or any unit was placed since it was taken
/// (units move only through their setPosition), so it always holds what the
/// units' getPosition() would return.
class UnitSpots {
  public:
    const std::vector<UNIT_SPOT>& of(const UnitList& list);

  private:
    std::vector<UNIT_SPOT> spots_;
    const UnitList* list_ = nullptr;
    std::uint64_t generation_ = 0;
    std::uint64_t placements_ = 0;
};
