#include "map/FineCoastSource.h"

#include <map>
#include <mutex>
#include <string>

#include "map/FineCoast.h"
#include "map/MapSession.h"

namespace tolvane {

namespace {

class FineCoastSource final : public CoastSource {
 public:
  FineCoastSource(std::shared_ptr<FineCoast> fine, std::shared_ptr<const CoastSource> world)
      : fine_(std::move(fine)), world_(std::move(world)) {}

  void ForEachLine(const GeoBox& box,
                   const std::function<void(std::span<const GeoPoint>)>& visit) const override {
    const auto pieces = fine_->PiecesInBox(box);
    if (!pieces) {
      if (world_) world_->ForEachLine(box, visit);
      return;
    }
    for (const FineCoastPiece& piece : *pieces) visit(piece.points);
  }

  bool IsLand(double latitude, double longitude) const override {
    // The condition tests whether there was an answer, not whether it is land: a fine answer of
    // water returns false here and doesn't reach the world coast. With neither coast, every place
    // is water.
    if (const auto land = fine_->IsLand(latitude, longitude)) return *land;
    return world_ && world_->IsLand(latitude, longitude);
  }

  bool Of(const FineCoast* fine, const CoastSource* world) const {
    return fine_.get() == fine && world_.get() == world;
  }

 private:
  std::shared_ptr<FineCoast> fine_;
  std::shared_ptr<const CoastSource> world_;
};

}  // namespace

std::shared_ptr<const CoastSource> FineCoastSourceFor(const MapSession& session, const GeoBox& box) {
  const std::shared_ptr<FineCoast> fine = FineCoastOf(session.programDir);
  if (!fine->Prepare(box)) {
    if (const std::string message = fine->TakeErrorOnce(); !message.empty())
      session.toolkit.ShowMessage(message, MessageStyle::OkExclamation);
    return nullptr;
  }
  const auto world = WholeWorldCoast(session);
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const FineCoastSource>> sources;
  std::lock_guard lock(mutex);
  auto& source = sources[session.programDir];
  // The held object is returned again while both coasts are the same objects, so its pointer stays
  // stable; a changed coast replaces it.
  if (!source || !source->Of(fine.get(), world.get()))
    source = std::make_shared<const FineCoastSource>(fine, world);
  return source;
}

}  // namespace tolvane
