import "@fontsource/outfit/400.css";
import "@fontsource/outfit/500.css";
import "@fontsource/outfit/600.css";
import "@fontsource/outfit/700.css";
import "./global.css";

import { StrictMode, lazy, type ComponentType } from "react";
import { createRoot } from "react-dom/client";
import { currentWindowLabel } from "../bridge";
import { viewForLabel, type ViewKey } from "./route";
import { CursorRingView } from "../highlights/CursorRingView";
import { CircleHighlightView } from "../highlights/CircleHighlightView";
import { TimerToastView } from "../toast/TimerToastView";

// Only the main window may pull in the workspace (and later the canvas kit).
const WorkspaceView = lazy(() =>
  import("../workspace/WorkspaceView").then((m) => ({
    default: m.WorkspaceView,
  })),
);

const views: Record<ViewKey, ComponentType> = {
  workspace: WorkspaceView,
  "cursor-ring": CursorRingView,
  "circle-highlight": CircleHighlightView,
  "timer-toast": TimerToastView,
};

const View = views[viewForLabel(currentWindowLabel())];

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <View />
  </StrictMode>,
);
