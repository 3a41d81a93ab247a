// The palette's countdown starts: the tray's fixed choices, and any number of
// minutes typed into the search ("timer 7", "7 min", "countdown 7").
import { Timer } from "lucide-react";
import type { PaletteCommand } from "./commands";
import { searchWords } from "./palette-rank";

/** The longest countdown the shell runs, in whole minutes (it takes up to 359999 seconds). */
export const MAX_COUNTDOWN_MINUTES = 5999;

/** The tray's minute choices, but its one-minute trial. */
export const PRESET_MINUTES: readonly number[] = [5, 10, 15, 25, 45, 60];

const TIMER_WORDS = new Set([
  "timer",
  "countdown",
  "start",
  "m",
  "min",
  "mins",
  "minute",
  "minutes",
]);

export function countdownStartCommand(minutes: number): PaletteCommand {
  return {
    id: `timer-start-${minutes}`,
    label: `Start timer: ${minutes} ${minutes === 1 ? "minute" : "minutes"}`,
    category: "countdown",
    icon: Timer,
    seconds: minutes * 60,
    keywords: "start begin",
  };
}

export const PRESET_COUNTDOWNS: readonly PaletteCommand[] = PRESET_MINUTES.map(
  countdownStartCommand,
);

interface TypedMinutes {
  minutes: number;
  /** Another word says it is about the timer ("timer 7", "7 min"). */
  aboutTimer: boolean;
}

function typedMinutes(search: string): TypedMinutes | null {
  const words = searchWords(search.replace(/(\d)(\p{L})/gu, "$1 $2"));
  const numbers = words.filter((w) => /^\d+$/.test(w));
  if (numbers.length !== 1) return null;
  return {
    minutes: Number(numbers[0]),
    aboutTimer: words.some((w) => TIMER_WORDS.has(w)),
  };
}

/** An entry for minutes typed into the search that no fixed choice has. */
export function typedCountdown(search: string): PaletteCommand | null {
  const typed = typedMinutes(search);
  if (!typed) return null;
  const { minutes } = typed;
  if (minutes < 1 || minutes > MAX_COUNTDOWN_MINUTES) return null;
  if (PRESET_MINUTES.includes(minutes)) return null;
  return countdownStartCommand(minutes);
}

/** Why a countdown typed into the search cannot start; null when it can or none is typed. */
export function typedCountdownProblem(search: string): string | null {
  const typed = typedMinutes(search);
  if (!typed?.aboutTimer) return null;
  if (typed.minutes >= 1 && typed.minutes <= MAX_COUNTDOWN_MINUTES) return null;
  return `A timer runs for 1 to ${MAX_COUNTDOWN_MINUTES} minutes.`;
}
