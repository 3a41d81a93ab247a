import type {
  NewChatFields,
  StoredFile,
  WorkspaceBackend,
  WorkspaceMetadata,
} from "./workspace-backend";

/** The recovery file's format; a file of another version is not restored. */
export const RECOVERY_VERSION = 1;

export interface RecoveredPage {
  chatId: string;
  /** The chat's fields, for a chat the store may not hold yet. */
  chat: NewChatFields;
  /** The page record's JSON text. */
  text: string;
}

/** What the writer held when the app had to quit without storing it. */
export interface RecoveryContent {
  savedAt: number;
  /** Image files not stored yet, written before the pages that show them. */
  files: StoredFile[];
  pages: RecoveredPage[];
  /** The chats list, when its order, titles, pins or active page had changed. */
  list: WorkspaceMetadata | null;
  deletedPages: string[];
  deletedChats: string[];
}

/**
 * The file's text: readable JSON, each page's record written in as its own
 * text (a large drawing is not parsed again at quit).
 */
export function recoveryText(content: RecoveryContent): string {
  const pages = content.pages.map(
    (p) =>
      `{"chatId":${JSON.stringify(p.chatId)},"chat":${JSON.stringify(p.chat)},"page":${p.text}}`,
  );
  return [
    `{"version":${RECOVERY_VERSION},`,
    `"savedAt":${JSON.stringify(content.savedAt)},`,
    `"pages":[${pages.join(",\n")}],`,
    `"files":${JSON.stringify(content.files)},`,
    `"list":${JSON.stringify(content.list)},`,
    `"deletedPages":${JSON.stringify(content.deletedPages)},`,
    `"deletedChats":${JSON.stringify(content.deletedChats)}}\n`,
  ].join("\n");
}

function fail(what: string): never {
  throw new Error(`the recovery file is not usable: ${what}`);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function strings(value: unknown, what: string): string[] {
  if (!Array.isArray(value) || value.some((v) => typeof v !== "string")) {
    fail(`${what} is not a list of ids`);
  }
  return value as string[];
}

/** Reads a recovery file's text; throws a readable reason when it cannot be restored. */
export function readRecovery(text: string): RecoveryContent {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    fail("it is not valid JSON");
  }
  if (!isObject(data)) fail("it is not an object");
  if (data.version !== RECOVERY_VERSION) {
    fail(`version ${String(data.version)} is not ${RECOVERY_VERSION}`);
  }
  if (!Array.isArray(data.pages) || !Array.isArray(data.files)) {
    fail("it lacks its pages or files");
  }
  const pages = data.pages.map((entry: unknown, i): RecoveredPage => {
    if (
      !isObject(entry) ||
      typeof entry.chatId !== "string" ||
      !isObject(entry.chat) ||
      typeof entry.chat.title !== "string" ||
      typeof entry.chat.timestamp !== "number" ||
      !isObject(entry.page)
    ) {
      fail(`page ${i} is incomplete`);
    }
    return {
      chatId: entry.chatId,
      chat: { title: entry.chat.title, timestamp: entry.chat.timestamp },
      text: JSON.stringify(entry.page),
    };
  });
  const files = data.files.map((file: unknown, i): StoredFile => {
    if (
      !isObject(file) ||
      typeof file.id !== "string" ||
      typeof file.mimeType !== "string" ||
      typeof file.dataURL !== "string" ||
      typeof file.created !== "number"
    ) {
      fail(`file ${i} is incomplete`);
    }
    return file as unknown as StoredFile;
  });
  if (data.list !== null && !isObject(data.list)) fail("its list is not one");
  return {
    savedAt: typeof data.savedAt === "number" ? data.savedAt : 0,
    files,
    pages,
    list: (data.list as WorkspaceMetadata | null) ?? null,
    deletedPages: strings(data.deletedPages ?? [], "deletedPages"),
    deletedChats: strings(data.deletedChats ?? [], "deletedChats"),
  };
}

type Stamped = { id?: unknown; updated?: unknown };

/**
 * The content with what was drawn since the quit kept: an element a page holds
 * now that its recovered record lacks, changed after the file was written, is
 * kept after the recovered ones. (One changed before is one the quit's version
 * had deleted.) `current` answers a page's elements in memory, if read.
 */
export function withLaterElements(
  content: RecoveryContent,
  current: (pageId: string) => readonly unknown[] | undefined,
): RecoveryContent {
  const pages = content.pages.map((entry) => {
    const record = JSON.parse(entry.text) as {
      id: string;
      elements: unknown[];
    };
    const now = current(record.id);
    if (!now || !Array.isArray(record.elements)) return entry;
    const kept = new Set(record.elements.map((e) => (e as Stamped).id));
    const later = now.filter((e) => {
      const { id, updated } = e as Stamped;
      return (
        !kept.has(id) &&
        typeof updated === "number" &&
        updated > content.savedAt
      );
    });
    if (later.length === 0) return entry;
    return {
      ...entry,
      text: JSON.stringify({
        ...record,
        elements: [...record.elements, ...later],
      }),
    };
  });
  return { ...content, pages };
}

/**
 * Writes a recovery file's content back through the store's own commands, in
 * the order the writer would have: images, then pages (a chat the store lacks
 * goes in with its first page), the list, the deletions. Rejects at the first
 * write that fails; every step may be done again.
 */
export async function restoreRecovery(
  backend: WorkspaceBackend,
  content: RecoveryContent,
): Promise<void> {
  for (const file of content.files) await backend.putFile(file);
  for (const page of content.pages) {
    await backend.savePage(page.chatId, page.text, page.chat);
  }
  if (content.list) await backend.saveChats(content.list);
  for (const id of content.deletedPages) await backend.deletePage(id);
  for (const id of content.deletedChats) await backend.deleteChat(id);
}
