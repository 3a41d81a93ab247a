// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { InkveilMessage } from "../bridge/globals";
import { installFakeShell, removeFakeShell } from "../bridge/test-support";
import { RecoveryOffer } from "./RecoveryOffer";
import { ChatStore } from "./store/chat-store";
import { recoveryText } from "./store/recovery-record";
import { fakeStore, storedChat, storedPage } from "./store/test-support";
import { useRecoveryOffer } from "./use-recovery-offer";
import type { WorkspaceBackend } from "./store/workspace-backend";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const stroke = { id: "s", type: "freedraw", version: 1, versionNonce: 1 };
const FILE = recoveryText({
  savedAt: 1,
  files: [],
  pages: [
    {
      chatId: "c",
      chat: { title: "Chat c", timestamp: 1 },
      text: JSON.stringify(storedPage("p", { elements: [stroke] })),
    },
  ],
  list: null,
  deletedPages: [],
  deletedChats: [],
});

function Offer(props: {
  store: ChatStore;
  backend: WorkspaceBackend;
  reload: () => void;
}) {
  return (
    <RecoveryOffer
      offer={useRecoveryOffer(props.store, props.backend, props.reload)}
    />
  );
}

// The offer over a shell holding the recovery file and a store holding chat c.
async function shown() {
  const removed: string[] = [];
  installFakeShell((m: InkveilMessage) => {
    if (m.cmd === "load_recovery") return { path: "/data/r.json", text: FILE };
    if (m.cmd === "remove_recovery") removed.push(m.cmd);
    return null;
  });
  const db = fakeStore({ chats: [storedChat("c", [storedPage("p")])] });
  const store = new ChatStore(db.backend);
  const reload = vi.fn();
  const view = document.createElement("div");
  await act(async () =>
    createRoot(view).render(
      <Offer store={store} backend={db.backend} reload={reload} />,
    ),
  );
  const click = (id: string) =>
    act(async () =>
      view.querySelector<HTMLButtonElement>(`[data-testid=${id}]`)!.click(),
    );
  return { db, view, reload, removed, click };
}

describe("the restore offer", () => {
  afterEach(removeFakeShell);

  it("restores through the store, then removes the file and loads the page again", async () => {
    const { db, view, reload, removed, click } = await shown();
    expect(view.textContent).toMatch(/not saved when it quit/);
    await click("recovery-restore");
    expect(db.chats()[0]!.pages[0]!.elements).toEqual([stroke]);
    expect(removed).toEqual(["remove_recovery"]);
    expect(reload).toHaveBeenCalledOnce();
    expect(view.textContent).toBe("");
  });

  it("keeps the file when the restore fails, says why, and can try again", async () => {
    const { db, view, reload, removed, click } = await shown();
    db.state.failing = "database is locked";
    await click("recovery-restore");
    expect(removed).toEqual([]);
    expect(reload).not.toHaveBeenCalled();
    expect(view.textContent).toMatch(
      /Could not restore .*\/data\/r\.json.*database is locked/,
    );
    db.state.failing = null;
    await click("recovery-restore");
    expect(removed).toEqual(["remove_recovery"]);
  });

  it("discards: the file goes, nothing is written", async () => {
    const { db, view, removed, click } = await shown();
    await click("recovery-discard");
    expect(removed).toEqual(["remove_recovery"]);
    expect(db.commands()).toEqual([]);
    expect(view.textContent).toBe("");
  });
});
