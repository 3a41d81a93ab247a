import { Pin } from "lucide-react";
import type { PageGroup } from "./page-groups";
import "./PageGroupHeading.css";

/** A time group's heading; the pinned group's carries a pin drawn as SVG, which needs no emoji font. */
export function PageGroupHeading({ group }: { group: PageGroup }) {
  return (
    <h3 className="page-group__heading">
      {group.key === "pinned" && (
        <Pin
          className="page-group__icon"
          size={11}
          aria-hidden="true"
          data-testid="pinned-icon"
        />
      )}
      {group.heading}
    </h3>
  );
}
