import { useReducer } from "react";

interface Panels {
  sidebarOpen: boolean;
  showProperties: boolean;
}

// The sidebar and the properties panel are never shown together.
function toggle(panels: Panels, which: "sidebar" | "properties"): Panels {
  if (which === "sidebar") {
    return panels.sidebarOpen
      ? { ...panels, sidebarOpen: false }
      : { sidebarOpen: true, showProperties: false };
  }
  return panels.showProperties
    ? { ...panels, showProperties: false }
    : { sidebarOpen: false, showProperties: true };
}

export function usePanels() {
  const [panels, dispatch] = useReducer(toggle, {
    sidebarOpen: false,
    showProperties: true,
  });
  return {
    ...panels,
    toggleSidebar: () => dispatch("sidebar"),
    toggleProperties: () => dispatch("properties"),
  };
}
