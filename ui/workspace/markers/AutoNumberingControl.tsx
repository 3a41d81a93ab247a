import { Hash, RotateCcw } from "lucide-react";
import { Tooltip } from "../tooltip/Tooltip";
import "./AutoNumberingControl.css";

interface AutoNumberingControlProps {
  isAutoNumberingEnabled: boolean;
  /** The active page's next number, shown in the badge while numbering is on. */
  nextAutoNumber: number;
  onToggle: () => void;
  onReset: () => void;
}

/** The pill that switches auto-numbering and resets the page's count. */
export function AutoNumberingControl({
  isAutoNumberingEnabled,
  nextAutoNumber,
  onToggle,
  onReset,
}: AutoNumberingControlProps) {
  const toggleLabel = isAutoNumberingEnabled
    ? "Disable auto numbering"
    : "Enable auto numbering";
  return (
    <div className="auto-numbering" data-testid="auto-numbering-control">
      <Tooltip text={toggleLabel}>
        <button
          type="button"
          className={
            isAutoNumberingEnabled
              ? "auto-numbering__segment auto-numbering__segment--start auto-numbering__segment--on"
              : "auto-numbering__segment auto-numbering__segment--start"
          }
          aria-label={toggleLabel}
          aria-pressed={isAutoNumberingEnabled}
          onClick={onToggle}
        >
          <Hash size={16} />
        </button>
      </Tooltip>
      <span className="auto-numbering__divider" />
      <Tooltip text="Reset auto numbering to 1">
        <button
          type="button"
          className="auto-numbering__segment auto-numbering__segment--end"
          aria-label="Reset auto numbering to 1"
          onClick={onReset}
        >
          <RotateCcw size={14} />
        </button>
      </Tooltip>
      {isAutoNumberingEnabled && (
        <span
          className="auto-numbering__badge"
          data-testid="auto-numbering-badge"
        >
          {nextAutoNumber}
        </span>
      )}
    </div>
  );
}
