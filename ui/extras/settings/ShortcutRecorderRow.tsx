import { KeyCaps } from "../shortcuts/KeyCaps";
import { displayKeyNames, NO_SHORTCUT } from "../shortcuts/shortcut-list";
import type { GlobalShortcut } from "../shortcuts/global-shortcut-list";
import type { RecorderStep } from "./shortcut-from-key";
import { useKeyRecorder } from "./use-key-recorder";

interface ShortcutRecorderRowProps {
  shortcut: GlobalShortcut;
  recording: boolean;
  /** The refusal of the last change, or why the desktop does not give it. */
  error: string | undefined;
  onStart: () => void;
  onStep: (step: RecorderStep) => void;
}

/** One global shortcut: its combination, and a button that records a new one. */
export function ShortcutRecorderRow({
  shortcut,
  recording,
  error,
  onStart,
  onStep,
}: ShortcutRecorderRowProps) {
  useKeyRecorder(recording, onStep);
  const shown = error ?? (shortcut.problem || undefined);
  return (
    <div
      className="settings-card shortcut-row"
      data-testid={`shortcut-row-${shortcut.id}`}
    >
      <div className="settings-row">
        <span className="settings-row__label">{shortcut.title}</span>
        <button
          type="button"
          className={`shortcut-recorder${recording ? " shortcut-recorder--recording" : ""}`}
          data-testid={`shortcut-recorder-${shortcut.id}`}
          aria-label={`Change the shortcut for ${shortcut.title}`}
          aria-pressed={recording}
          onClick={recording ? undefined : onStart}
        >
          {recording ? (
            <span className="shortcut-recorder__prompt">
              Press keys… Esc cancels, Backspace clears
            </span>
          ) : shortcut.display ? (
            <KeyCaps keys={displayKeyNames(shortcut.display).join("+")} />
          ) : (
            <span className="shortcut-recorder__none">{NO_SHORTCUT}</span>
          )}
        </button>
      </div>
      {shown && (
        <p
          className="shortcut-row__error"
          role="alert"
          data-testid={`shortcut-error-${shortcut.id}`}
        >
          {shown}
        </p>
      )}
    </div>
  );
}
