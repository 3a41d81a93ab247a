import type { Chat, Page } from "./records";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * A page as stored, with what older versions did not keep filled in.
 * Throws on anything the canvas could not show.
 */
export function readStoredPage(value: unknown): Page {
  if (!isRecord(value)) throw new Error("A stored page is not an object");
  const elements = value.elements ?? [];
  const appState = value.appState ?? {};
  if (!Array.isArray(elements)) {
    throw new Error(`Stored page ${String(value.id)} has no element list`);
  }
  if (!isRecord(appState)) {
    throw new Error(`Stored page ${String(value.id)} has no app state object`);
  }
  return {
    ...value,
    elements,
    appState,
    nextAutoNumber: value.nextAutoNumber ?? 1,
  } as unknown as Page;
}

/** Parses the stored chats list; throws unless it is a list of chats with pages. */
export function readStoredChats(text: string): Chat[] {
  return readChatList(JSON.parse(text));
}

/** A chats list already parsed; throws unless it is a list of chats with pages. */
export function readChatList(value: unknown): Chat[] {
  if (!Array.isArray(value)) throw new Error("The stored chats are not a list");
  return value.map((chat) => {
    if (!isRecord(chat) || !Array.isArray(chat.pages)) {
      throw new Error("A stored chat has no pages list");
    }
    return { ...chat, pages: chat.pages.map(readStoredPage) } as Chat;
  });
}

/** Parses a stored JSON object (the single-drawing format's app state). */
export function readStoredObject(text: string): Record<string, unknown> {
  const value: unknown = JSON.parse(text);
  if (!isRecord(value))
    throw new Error("The stored app state is not an object");
  return value;
}

/** Parses a stored JSON array (legacy pages or elements). */
export function readStoredList(text: string): unknown[] {
  const value: unknown = JSON.parse(text);
  if (!Array.isArray(value)) throw new Error("The stored value is not a list");
  return value;
}
