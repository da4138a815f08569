// The web engine's log of its garbage collections (JSC_logGC=1 in the program's environment),
// read line by line: every collection of every heap, with the heap's size before and after it.
const START = /\[GC<(0x[0-9a-f]+)>: START \w (\d+)kb => (\w+)Collection/;
const END = /\[GC<(0x[0-9a-f]+)>: .*=> (\d+)kb, p=/;

export class CollectionLog {
    #open = new Map();
    // { heap, kind ("Eden" or "Full"), beforeKiB, afterKiB, at } in the order they ended.
    collections = [];

    // `at`: when the line was read, in the caller's unit (the soak's minutes).
    read(line, at) {
        const start = START.exec(line);
        if (start) this.#open.set(start[1], { kind: start[3], beforeKiB: Number(start[2]), at });
        const end = END.exec(line);
        const open = end && this.#open.get(end[1]);
        if (!open) return;
        this.#open.delete(end[1]);
        this.collections.push({ heap: end[1], ...open, afterKiB: Number(end[2]) });
    }

    // The collections of the heap that grew largest: the page's own (the others are small
    // helpers, such as the automation's scripts).
    largestHeap() {
        let heap = null;
        let most = -1;
        for (const c of this.collections) {
            if (c.beforeKiB > most) {
                most = c.beforeKiB;
                heap = c.heap;
            }
        }
        return this.collections.filter((c) => c.heap === heap);
    }
}
