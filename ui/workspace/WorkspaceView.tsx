import { EyeOff, Layers, MousePointerClick, Trash2 } from "lucide-react";
import { Suspense, lazy } from "react";
import { useGuidedTour } from "../extras/tour/use-guided-tour";
import { useUpdateCheck } from "../extras/update/use-update-check";
import { WorkspaceOverlays } from "./WorkspaceOverlays";
import { pointCanvasAtOwnAssets } from "./canvas/asset-path";
import { CanvasError } from "./canvas/CanvasError";
import { ClipboardNote } from "./canvas/ClipboardNote";
import { focusCanvasSoon } from "./canvas/canvas-focus";
import { useCanvasFocus } from "./canvas/use-canvas-focus";
import { useClipboardPaste } from "./canvas/use-clipboard-paste";
import { ExportMenu } from "./export/ExportMenu";
import { ExportNoteView } from "./export/ExportNoteView";
import { usePageExport } from "./export/use-page-export";
import { LoadingView } from "./LoadingView";
import { AutoNumberingControl } from "./markers/AutoNumberingControl";
import { nextNumberOf } from "./markers/place-marker";
import { useAutoNumbering } from "./markers/use-auto-numbering";
import { PassThroughBadge } from "./PassThroughBadge";
import { PropertiesButton } from "./PropertiesButton";
import { QuitNotes } from "./QuitNotes";
import { Sidebar } from "./sidebar/Sidebar";
import { findActivePage } from "./store/chat-store";
import { StoreNotes } from "./StoreNotes";
import { TopButton } from "./TopButton";
import { UndoDeleteNote } from "./UndoDeleteNote";
import { useAutosave } from "./use-autosave";
import { useChatStore } from "./use-chat-store";
import { useOverlayFlags } from "./use-overlay-flags";
import { usePageLoading } from "./use-page-loading";
import { usePanelWarmUp } from "./use-panel-warm-up";
import { usePanels } from "./use-panels";
import { usePassThrough } from "./use-pass-through";
import { useShellEvents } from "./use-shell-events";
import { useStartUp } from "./use-start-up";
import { useTransparentMode } from "./use-transparent-mode";
import { useWindowShortcuts } from "./use-window-shortcuts";
import { togglePassThrough, toggleWindowVisibility } from "./window-actions";
import "./WorkspaceView.css";

// The canvas kit resolves its font URLs when it loads, so it is pointed at our
// own assets first. Its chunk is fetched and run while the workspace loads
// from the store, not after.
pointCanvasAtOwnAssets();
const canvasHostModule = import("./canvas/CanvasHost");
// A failed fetch is reported where the canvas mounts, not as an unhandled rejection.
canvasHostModule.catch(() => {});
const CanvasHost = lazy(() =>
  canvasHostModule.then((m) => ({ default: m.CanvasHost })),
);

/** The overlay window's page: the canvas on a clear surface with its controls. */
export function WorkspaceView() {
  const { store, state } = useChatStore();
  const panels = usePanels();
  const overlays = useOverlayFlags();
  const transparency = useTransparentMode();
  const mounted = useStartUp(store, transparency.reapplyTransparentMode);
  const passingThrough = usePassThrough({
    reapplyTransparentMode: transparency.reapplyTransparentMode,
    onStart: () => {
      overlays.setPaletteOpen(false);
      overlays.setShortcutsOpen(false);
    },
    canvas: () => store.getState().canvas,
  });
  usePageLoading(store, state);
  useAutosave(store, state.canvas);
  const autoNumbering = useAutoNumbering(store, state.canvas);
  const pageExport = usePageExport(store);
  // The canvas kit loads lazily: the tour waits until it is on screen.
  const tour = useGuidedTour({
    activePage: findActivePage(state),
    mounted: mounted && state.canvas !== null,
    onBeforeStart: () => overlays.setShortcutsOpen(false),
    onEnded: focusCanvasSoon,
  });
  useCanvasFocus(state.canvas !== null);
  const clipboardPaste = useClipboardPaste(state.canvas !== null);
  usePanelWarmUp(state.canvas !== null);
  useUpdateCheck(tour.completed && !tour.active);

  useShellEvents({
    onShowShortcuts: () => {
      tour.end();
      overlays.setShortcutsOpen(true);
    },
    onShowTutorial: tour.start,
    onShowSettings: () => overlays.setSettingsOpen(true),
  });

  useWindowShortcuts({
    palette: () => overlays.setPaletteOpen((open) => !open),
    clear: () => void store.clearCurrentPage(),
    transparency: () => void transparency.toggleTransparentMode(),
  });

  const activePage = findActivePage(state);

  return (
    <div
      className={
        passingThrough ? "workspace-view passing-through" : "workspace-view"
      }
      data-testid="workspace-view"
    >
      <WorkspaceOverlays
        overlays={overlays}
        store={store}
        panels={panels}
        transparency={transparency}
        autoNumbering={autoNumbering}
        pageExport={pageExport}
        startTour={tour.start}
      />
      <StoreNotes
        saveError={state.saveError}
        notice={state.notice}
        onDismissNotice={store.dismissNotice}
      >
        <QuitNotes store={store} />
        {state.lastDeleted && (
          <UndoDeleteNote
            deleted={state.lastDeleted}
            onUndo={() => {
              store.undoDelete();
              focusCanvasSoon();
            }}
          />
        )}
      </StoreNotes>
      <TopButton
        offset={375}
        title="Hide (Ctrl+Shift+D)"
        ariaLabel="Hide window"
        tour="tutorial-hide-window"
        testId="hide-window-button"
        onClick={() => void toggleWindowVisibility()}
      >
        <EyeOff size={18} />
      </TopButton>
      {!panels.sidebarOpen && (
        <PropertiesButton
          shown={panels.showProperties}
          onToggle={panels.toggleProperties}
        />
      )}
      {!panels.sidebarOpen && panels.showProperties && (
        <ExportMenu
          background={pageExport.background}
          onBackgroundChange={pageExport.setBackground}
          onCopy={() => void pageExport.copyAsImage()}
          onSave={(format) => void pageExport.saveAs(format)}
        />
      )}
      <ExportNoteView
        note={pageExport.note}
        onDismiss={pageExport.dismissNote}
      />
      <ClipboardNote
        note={clipboardPaste.note}
        onDismiss={clipboardPaste.dismissNote}
      />
      <TopButton
        offset={420}
        title={
          transparency.isTransparentMode
            ? "Disable transparency (Ctrl+T)"
            : "Enable transparency (Black 65%) (Ctrl+T)"
        }
        ariaLabel="Toggle transparency"
        tour="tutorial-transparency"
        testId="transparent-mode-button"
        onClick={() => void transparency.toggleTransparentMode()}
      >
        <Layers size={18} />
      </TopButton>
      <TopButton
        offset={465}
        title="Clear canvas (Ctrl+Shift+T)"
        ariaLabel="Clear canvas"
        tour="tutorial-clear-canvas"
        testId="clear-canvas-button"
        danger
        onClick={() => void store.clearCurrentPage()}
      >
        <Trash2 size={18} />
      </TopButton>
      <TopButton
        offset={510}
        title="Pass clicks through (Ctrl+Shift+G)"
        ariaLabel="Pass clicks through"
        tour="tutorial-pass-through"
        testId="pass-through-button"
        onClick={() => void togglePassThrough()}
      >
        <MousePointerClick size={18} />
      </TopButton>
      {passingThrough && <PassThroughBadge />}
      <AutoNumberingControl
        isAutoNumberingEnabled={autoNumbering.isAutoNumberingEnabled}
        nextAutoNumber={activePage ? nextNumberOf(activePage) : 1}
        onToggle={autoNumbering.handleToggleAutoNumbering}
        onReset={autoNumbering.resetAutoNumberingForPage}
      />
      <div
        className={`app-container ${
          panels.showProperties ? "properties-open" : "properties-closed"
        }`}
      >
        <Sidebar
          chats={state.chats}
          activeChatId={state.activeChatId}
          activePageId={state.activePageId}
          sidebarOpen={panels.sidebarOpen}
          onToggleSidebar={panels.toggleSidebar}
          actions={store}
        />
        {mounted && activePage && state.pageProblem !== null ? (
          <CanvasError detail={state.pageProblem} />
        ) : mounted && activePage && store.isPageRead(activePage.id) ? (
          <div
            className="canvas-wrapper"
            data-tour="tutorial-canvas"
            data-testid="tutorial-canvas"
            // Busy until the page's canvas has taken the page and reported.
            aria-busy={state.canvas === null}
            // Input meanwhile would reach a canvas still applying its page:
            // a paste then pins the kit in its loading state, so it never
            // reports and nothing drawn on the page is saved.
            inert={state.canvas === null}
          >
            <Suspense fallback={<LoadingView />}>
              <CanvasHost
                page={activePage}
                files={store.filesInMemory(activePage)}
                onCanvas={store.setCanvas}
              />
            </Suspense>
          </div>
        ) : (
          <LoadingView />
        )}
      </div>
    </div>
  );
}
