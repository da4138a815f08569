// Puts the selected mission on the trajectory view: its cached track when there is one, else
// its loading state, and new points as they arrive for it.
import { moonKey } from './page_state.js';

// `view` is a TrajectoryView, or anything with its `setData` and `setMissionLoading`.
export function bindTrajectoryView(state, view) {
  state.on('selection', () => {
    const mission = state.selectedMission();
    if (!mission) return;
    const points = state.track(mission.id);
    if (points) view.setData(mission, points, state.track(moonKey(mission.id)) ?? []);
    else view.setMissionLoading(mission);
  });
  state.on('track', ({ mission, points, moon }) => view.setData(mission, points, moon));
}
