/*
 * Keeps the cancelled ids in one list for the whole process; an id cancelled twice appears twice
 * until ClearRecord.
 */
#include "engine/native/LocalNotifications.h"

namespace orv::engine {

namespace {

std::vector<int>& Record() {
    static std::vector<int> ids;
    return ids;
}

}  // namespace

void LocalNotifications::Cancel(int id) {
    Record().push_back(id);
}

const std::vector<int>& LocalNotifications::Cancelled() {
    return Record();
}

void LocalNotifications::ClearRecord() {
    Record().clear();
}

}  // namespace orv::engine
