/*
 * Copies the catalogue records. The list functions go through clone_list, which reserves the
 * source's size before copying, and a Mission's two inner lists are copied by the same route.
 */
#include "missions/mission.hpp"

namespace vantorel {

namespace {

template <class T, class CopyOne>
std::vector<T> clone_list(const std::vector<T>& source, CopyOne copy_one) {
    std::vector<T> out;
    out.reserve(source.size());
    for (const T& item : source) out.push_back(copy_one(item));
    return out;
}

}  // namespace

std::vector<CrewMember> clone_crew(const std::vector<CrewMember>& crew) {
    return clone_list(crew, [](const CrewMember& c) { return c; });
}

std::vector<Milestone> clone_milestones(const std::vector<Milestone>& milestones) {
    return clone_list(milestones, [](const Milestone& m) { return m; });
}

// The braces fill members by position, so their order has to match the declaration of Mission;
// many neighbours are strings, and swapping two would still compile. crew and milestones start
// empty and are filled below. A member added after them would keep its default unless it is copied
// here too.
Mission clone_mission(const Mission& m) {
    Mission out{m.id,
                m.name,
                m.agency,
                m.spacecraft,
                m.naif_id,
                m.dsn_target_name,
                m.status,
                m.mission_type,
                m.launch_date,
                m.launch_vehicle,
                m.launch_site,
                m.destination,
                m.end_date,
                m.description,
                m.image_url,
                m.info_url,
                m.reference_frame,
                {},
                {}};
    out.crew = clone_crew(m.crew);
    out.milestones = clone_milestones(m.milestones);
    return out;
}

std::vector<Mission> clone_missions(const std::vector<Mission>& missions) {
    return clone_list(missions, clone_mission);
}

std::vector<Mission> clone_missions_app(const std::vector<Mission>& missions) {
    return clone_missions(missions);
}

}  // namespace vantorel
