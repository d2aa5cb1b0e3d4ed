/*
 * Ties vertex handles to a shared, counted record whose live flag the owner clears. A point list
 * clears it before its number of points changes, since the vector may move its block; the record
 * itself outlives the anchor until the last handle lets go.
 */
#include "drawing/model/point_ref.h"

#include <algorithm>

namespace tarvo {

TPointRef TPointAnchor::Ref(TFloatPoint& p, int index) {
  if (!state_) state_ = new TPointRef::State{1, true};  // the anchor's own count
  return TPointRef(state_, &p, index);
}

void TPointAnchor::Invalidate() {
  if (!state_) return;
  state_->live = false;
  if (--state_->refs == 0) delete state_;
  state_ = nullptr;
}

TPointList& TPointList::operator=(std::vector<TFloatPoint> points) {
  anchor_.Invalidate();
  points_ = std::move(points);
  return *this;
}

void TPointList::push_back(TFloatPoint p) {
  anchor_.Invalidate();
  points_.push_back(p);
}

void TPointList::insert(std::size_t index, TFloatPoint p) {
  anchor_.Invalidate();
  points_.insert(points_.begin() + std::ptrdiff_t(std::min(index, points_.size())), p);
}

void TPointList::erase(std::size_t index) {
  // An index past the end changes nothing, so the handles stay live.
  if (index >= points_.size()) return;
  anchor_.Invalidate();
  points_.erase(points_.begin() + std::ptrdiff_t(index));
}

void TPointList::clear() {
  anchor_.Invalidate();
  points_.clear();
}

void TPointList::AddRefs(std::vector<TPointRef>& list) {
  for (std::size_t i = 0; i < points_.size(); ++i)
    list.push_back(anchor_.Ref(points_[i], static_cast<int>(i)));
}

}  // namespace tarvo
