// Input made on the form before the program runs: the page shows the form at once, as the build rendered
// it, while the program's module still loads. Each click on one of its buttons (a press of the mouse, a
// tap, Enter or Space on the focused button) is kept in order, with the text of every entry at that
// moment, since typing goes into the entries at once. The program takes the clicks once it runs and
// handles them in the same order, each reading the entries as they were at its click
// (window.kruhyTakeEarlyInput). Keeping stops as they are taken.
(() => {
    const clicks = [];
    const keep = event => {
        const button = event.target instanceof Element ? event.target.closest("button[id]") : null;
        if (!button)
            return;
        const texts = {};
        for (const entry of document.querySelectorAll("input[id]"))
            texts[entry.id] = entry.value;
        clicks.push({button: button.id, texts});
    };
    document.addEventListener("click", keep, true);
    window.kruhyTakeEarlyInput = () => {
        document.removeEventListener("click", keep, true);
        window.kruhyTakeEarlyInput = () => [];
        return clicks;
    };
})();
