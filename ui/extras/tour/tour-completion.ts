export const TOUR_COMPLETED_KEY = "inkveil_tutorial_completed";

export function readTourCompleted(): boolean {
  try {
    return window.localStorage.getItem(TOUR_COMPLETED_KEY) === "true";
  } catch (error) {
    console.error("Failed to read tutorial completion state:", error);
    return false;
  }
}

export function writeTourCompleted(): void {
  try {
    window.localStorage.setItem(TOUR_COMPLETED_KEY, "true");
  } catch (error) {
    console.error("Failed to save tutorial completion state:", error);
  }
}
