import { SlidersHorizontal } from "lucide-react";
import { Tooltip } from "./tooltip/Tooltip";
import "./PropertiesButton.css";

interface PropertiesButtonProps {
  shown: boolean;
  onToggle: () => void;
}

/** Shows or hides the canvas's properties panel, joining it while it is shown. */
export function PropertiesButton({ shown, onToggle }: PropertiesButtonProps) {
  const label = shown ? "Hide properties" : "Show properties";
  return (
    <Tooltip text={label}>
      <button
        type="button"
        className={
          shown
            ? "properties-button properties-button--shown"
            : "properties-button"
        }
        aria-label={label}
        data-testid="properties-button"
        onClick={onToggle}
      >
        <SlidersHorizontal size={18} />
      </button>
    </Tooltip>
  );
}
