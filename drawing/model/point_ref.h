#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "drawing/model/geometry.h"

namespace tarvo {

class TPointAnchor;

// A vertex handle: a reference to one editable point of an element, as AddPoints hands it out.
//
// A handle can be used only while it is live. It goes stale, and Get() returns null from then
// on, when the element that gave it dies (deleted, cut, replaced by undo, redo or reading) or
// when that element gains or loses a point (a chain's node inserted or deleted, points appended,
// a record read into it). Moving, scaling, turning and mirroring the element, writing a point
// through its handle and PointsChanged after it keep the handle live. A stale handle never
// becomes live again: take new ones from AddPoints.
//
// Handles live on the user-interface thread with their elements; copies are cheap.
class TPointRef {
 public:
  TPointRef() = default;
  TPointRef(const TPointRef& o) : state_(o.state_), point_(o.point_), index_(o.index_) {
    if (state_) ++state_->refs;
  }
  TPointRef(TPointRef&& o) noexcept
      : state_(std::exchange(o.state_, nullptr)), point_(o.point_), index_(o.index_) {}
  TPointRef& operator=(TPointRef o) noexcept {
    std::swap(state_, o.state_);
    std::swap(point_, o.point_);
    std::swap(index_, o.index_);
    return *this;
  }
  ~TPointRef() { Release(); }

  // The point, or null when the handle is stale (or empty).
  TFloatPoint* Get() const { return state_ && state_->live ? point_ : nullptr; }
  bool Live() const { return Get() != nullptr; }
  explicit operator bool() const { return Live(); }
  // The place of the point in the element's AddPoints order (for a chain, its index in Points).
  // Kept when the handle goes stale, so a caller can still tell which point it meant.
  int Index() const { return index_; }

 private:
  friend class TPointAnchor;
  struct State {
    std::size_t refs;
    bool live;
  };
  TPointRef(State* state, TFloatPoint* point, int index)
      : state_(state), point_(point), index_(index) {
    ++state_->refs;
  }
  void Release() {
    if (state_ && --state_->refs == 0) delete state_;
    state_ = nullptr;
  }

  State* state_ = nullptr;
  TFloatPoint* point_ = nullptr;
  int index_ = -1;
};

// What an element that hands out vertex handles keeps: one pointer, and one small shared record
// only while handles exist. Destroying the anchor, or Invalidate, makes every handle it gave stale.
class TPointAnchor {
 public:
  TPointAnchor() = default;
  TPointAnchor(const TPointAnchor&) = delete;
  TPointAnchor& operator=(const TPointAnchor&) = delete;
  ~TPointAnchor() { Invalidate(); }

  // A live handle to p, which the element owns and keeps in place until it calls Invalidate.
  TPointRef Ref(TFloatPoint& p, int index);
  // Every handle given so far is stale; later ones are live again.
  void Invalidate();

 private:
  TPointRef::State* state_ = nullptr;
};

// The points of a chain, in one block (a point held on its own costs five times its size). The
// block moves when it grows or shrinks, so the list makes its handles stale whenever its number
// of points changes (or its block may move): no handle can reach a moved or freed point.
// Changing the values of the points (through [], the iterators or a handle) keeps the handles.
class TPointList {
 public:
  using iterator = std::vector<TFloatPoint>::iterator;
  using const_iterator = std::vector<TFloatPoint>::const_iterator;

  TPointList() = default;
  TPointList(std::initializer_list<TFloatPoint> points) : points_(points) {}
  TPointList(const TPointList&) = delete;
  TPointList& operator=(const TPointList&) = delete;
  TPointList& operator=(std::vector<TFloatPoint> points);
  TPointList& operator=(std::initializer_list<TFloatPoint> points) {
    return *this = std::vector<TFloatPoint>(points);
  }

  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  TFloatPoint& operator[](std::size_t i) { return points_[i]; }
  const TFloatPoint& operator[](std::size_t i) const { return points_[i]; }
  TFloatPoint& front() { return points_.front(); }
  const TFloatPoint& front() const { return points_.front(); }
  TFloatPoint& back() { return points_.back(); }
  const TFloatPoint& back() const { return points_.back(); }
  iterator begin() { return points_.begin(); }
  iterator end() { return points_.end(); }
  const_iterator begin() const { return points_.begin(); }
  const_iterator end() const { return points_.end(); }
  const std::vector<TFloatPoint>& Values() const { return points_; }

  // These change the number of points: every handle to the list goes stale.
  void push_back(TFloatPoint p);
  // Before index; an index beyond the end appends.
  void insert(std::size_t index, TFloatPoint p);
  // Nothing for an index beyond the end.
  void erase(std::size_t index);
  void clear();

  // Live handles to every point, in order.
  void AddRefs(std::vector<TPointRef>& list);

 private:
  std::vector<TFloatPoint> points_;
  TPointAnchor anchor_;
};

}  // namespace tarvo
