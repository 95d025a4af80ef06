import QtQuick
import QtTest
import Brelo.Ui

Item {
    id: host
    width: 800
    height: 600

    Component { id: progress; CustomProgressBar { barWidth: 200 } }
    Component { id: dots; ThreeDotsLoading { visible: false } }
    Component { id: timer; DurationTimer {} }
    Component { id: alert; PrimaryAlert { width: 300; message: "Offline" } }
    Component { id: badge; DetailBadge { text: "Paid" } }
    Component { id: empty; EmptyState { width: 400; icon: 0xE8CC; title: "Nothing"; message: "Nothing to show" } }
    Component { id: action; UiButton { text: "Go" } }
    Component { id: card; OutlinedCard { width: 100; height: 50 } }
    Component { id: swatch; ColorSwatchRow { width: 300 } }
    Component { id: familyShow; ColorFamilyShowCase { width: 300; height: 300 } }
    Component { id: appear; AppearIn { width: 50; height: 50; Rectangle { width: 50; height: 50 } } }
    Component { id: switcher; FadeSizeSwitcher {} }
    Component { id: block; Rectangle { implicitWidth: 40; implicitHeight: 30 } }
    Component { id: bigBlock; Rectangle { implicitWidth: 80; implicitHeight: 60; color: "tomato" } }
    Component { id: messageBody; SheetMessageBody { width: 400; title: "Remove?" } }
    Component { id: busyBadge; SheetMessageBadge { busy: true } }
    Component {
        id: grouped1
        GroupedCards { width: 300; dividerIndent: 24; Item { implicitHeight: 40 } }
    }
    Component {
        id: grouped3
        GroupedCards {
            width: 300; dividerIndent: 24
            Item { implicitHeight: 40 }
            Item { implicitHeight: 40 }
            Item { implicitHeight: 40 }
        }
    }

    TestCase {
        name: "Components"
        when: windowShown

        function init() { Theme.reducedMotion = true; Theme.targetDark = false }
        function cleanup() { Theme.targetDark = false }

        function visibleChildren(item, name) {
            let n = 0
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    const c = it.children[i]
                    if (c.objectName === name && c.visible) ++n
                    walk(c)
                }
            }
            walk(item)
            return n
        }

        function test_progress_bar_parts() {
            const bar = createTemporaryObject(progress, host, { successFraction: 0.5, warningFraction: 0.25 })
            compare(findChild(bar, "successPart").width, 100)
            compare(findChild(bar, "warningPart").width, 150)
            compare(findChild(bar, "successPart").color, Qt.color("#16a34a"))
            bar.successFraction = 0.75
            bar.warningFraction = 0.5
            compare(findChild(bar, "warningPart").width, 200)
            compare(findChild(bar, "successPart").width, 150)
        }

        function test_three_dots_take_turns() {
            const d = createTemporaryObject(dots, host)
            d.t = 0.333
            compare(d.activeDot, 0)
            d.t = 1 / 3
            compare(d.activeDot, 1)
            d.t = 2 / 3
            compare(d.activeDot, 2)
        }

        function test_duration_timer_ticks_every_second() {
            const start = new Date(2025, 2, 5, 12, 0, 0)
            let now = new Date(2025, 2, 5, 13, 20, 10)
            const t = createTemporaryObject(timer, host, { start: start, now: () => now })
            compare(t.text, "1h 20m")
            const tick = findChild(t, "durationTick")
            compare(tick.interval, 1000)
            verify(tick.running && tick.repeat)
            now = new Date(2025, 2, 5, 13, 21, 10)
            tick.triggered()
            compare(t.text, "1h 21m")
            now = new Date(2025, 2, 5, 12, 0, 30)
            tick.triggered()
            compare(t.text, "< 1m")
        }

        function test_danger_alert_uses_the_error_family() {
            const a = createTemporaryObject(alert, host, { alertTone: "danger" })
            compare(a.color, Qt.color("#fca5a5"))
            compare(findChild(a, "alertText").color, Qt.color("#410e0b"))
            compare(a.radius, 6)
        }

        function test_badge_without_symbol() {
            const b = createTemporaryObject(badge, host)
            compare(b.implicitWidth, findChild(b, "badgeText").implicitWidth + 16)
        }

        function test_empty_state_action_spacing() {
            const e = createTemporaryObject(empty, host)
            verify(!findChild(e, "emptyAction").visible)
            e.action = action
            const message = findChild(e, "emptyMessage")
            const act = findChild(e, "emptyAction")
            tryVerify(() => act.y - (message.y + message.height) === 28, 1000,
                      "action 28 below the message: " + (act.y - (message.y + message.height)))
        }

        function test_grouped_cards_dividers() {
            compare(visibleChildren(createTemporaryObject(grouped1, host), "groupedDivider"), 0)
            const three = createTemporaryObject(grouped3, host)
            compare(visibleChildren(three, "groupedDivider"), 2)
            compare(three.border.width, 0, "no border in the light theme")
            Theme.targetDark = true
            compare(three.border.width, 1)
            compare(three.border.color, Qt.color("#333f59"))
        }

        function test_outlined_card_border_follows_the_scheme() {
            const c = createTemporaryObject(card, host)
            compare(c.color, Qt.rgba(0, 0, 0, 0))
            compare(findChild(c, "cardOutline").border.color, Qt.color("#ffffff"))
            Theme.targetDark = true
            compare(findChild(c, "cardOutline").border.color, Qt.color("#333f59"))
        }

        function test_outlined_card_elevation() {
            const c = createTemporaryObject(card, host, { x: 20, y: 20 })
            compare(c.elevation, 1, "the kit's card default")
            const shadow = findChild(c, "cardShadow")
            verify(shadow.visible)
            compare(shadow.y, 0.5)
            c.elevation = 6
            compare(shadow.y, 3, "dropped by half the elevation")
            compare(shadow.height, 50)
            let outer = null
            for (let i = 0; i < shadow.children.length; ++i)
                if (shadow.children[i].objectName === "cardShadowRing"
                        && (!outer || shadow.children[i].width > outer.width)) outer = shadow.children[i]
            compare(outer.width, 100 + 12, "spread by the elevation on each side")
            compare(outer.x, -6)
            // Just below the card's bottom edge the shadow shows; under a flat card it does not.
            let image = grabImage(host)
            const background = image.pixel(70, 20 + 50 + 30)
            verify(!Qt.colorEqual(image.pixel(70, 20 + 50 + 4), background), "shaded below the card")
            c.elevation = 0
            verify(!shadow.visible)
            image = grabImage(host)
            verify(Qt.colorEqual(image.pixel(70, 20 + 50 + 4), background), "nothing below a flat card")
        }

        function test_swatch_rows() {
            const dark = createTemporaryObject(swatch, host, { label: "Surface Container Lowest", swatch: "#000000" })
            compare(findChild(dark, "swatchLabel").color, Qt.color("white"))
            compare(findChild(dark, "swatchCode").text, "#000000")
            const light = createTemporaryObject(swatch, host, { label: "Primary Container", swatch: "#dce1ff" })
            compare(findChild(light, "swatchLabel").color, Qt.color("black"))
            compare(findChild(light, "swatchCode").text, "#DCE1FF")
            compare(findChild(light, "swatchCode").font.family, Theme.monoFontFamily)
        }

        function test_family_showcase_order() {
            const f = createTemporaryObject(familyShow, host, { family: Theme.familyFor("warningAmber", true) })
            const codes = []
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    const c = it.children[i]
                    if (c.objectName === "swatchCode") codes.push(c.text)
                    walk(c)
                }
            }
            walk(f.contentItem)
            compare(codes, ["#FFD54F", "#463600", "#8C7012", "#FFE082"])
        }

        function test_scheme_showcase_lists_every_role() {
            const roles = Theme.colorRoles(true)
            compare(roles.length, 34)
            compare(roles[0].label, "Surface Tint")
            compare(roles[29].label, "Surface Container Lowest")
            compare(roles[29].color, Qt.color("#000000"))
        }

        function test_scheme_colours_by_role() {
            compare(Theme.schemeColor("surface", true), Qt.color("#171b26"))
            compare(Theme.schemeColor("surfaceTint", false), Qt.color("#244ea9"))
            let threw = false
            try { Theme.schemeColor("background", false) } catch (e) { threw = true }
            verify(threw, "deprecated roles are not part of the scheme")
        }

        function test_motion_without_animations() {
            const a = createTemporaryObject(appear, host)
            compare(a.progress, 1)
            const s = createTemporaryObject(switcher, host, { sourceComponent: block })
            compare(s.implicitHeight, 30)
            s.sourceComponent = null
            compare(s.implicitHeight, 0)
        }

        function switcherChildren(s) {
            const found = []
            for (let i = 0; i < s.children.length; ++i)
                if (s.children[i].objectName === "switcherChild") found.push(s.children[i])
            return found
        }
        function easeOutCubic(x) { return 1 - Math.pow(1 - x, 3) }
        function easeInCubic(x) { return x * x * x }
        function easeOutBack(x) { return 1 + 2.70158 * Math.pow(x - 1, 3) + 1.70158 * Math.pow(x - 1, 2) }

        function test_switcher_shrinks_instead_of_cutting() {
            Theme.reducedMotion = false
            const s = createTemporaryObject(switcher, host, { sourceComponent: block, duration: 400 })
            tryCompare(s, "implicitHeight", 30)
            s.sourceComponent = null
            compare(s.implicitHeight, 30, "the leaving child keeps the switcher open")
            compare(switcherChildren(s).length, 1)
            verify(switcherChildren(s)[0].leaving)
            tryVerify(() => s.implicitHeight > 0 && s.implicitHeight < 30, 2000, "the switcher shrinks with it")
            tryCompare(s, "implicitHeight", 0, 2000)
            tryVerify(() => switcherChildren(s).length === 0, 2000, "the old child is gone at the end")
        }

        function test_switcher_curves() {
            Theme.reducedMotion = false
            const s = createTemporaryObject(switcher, host, { sourceComponent: block, duration: 4000, scaleFrom: 0.6 })
            const first = switcherChildren(s)[0]
            tryVerify(() => first.progress > 0.2 && first.progress < 0.8, 6000)
            // Coming in: fade and size ease out cubically, the scale eases out with a small overshoot.
            let p = first.progress
            fuzzyCompare(first.opacity, easeOutCubic(p), 1e-6)
            fuzzyCompare(first.height, 30 * easeOutCubic(p), 1e-4)
            compare(first.width, 40, "only the vertical axis changes size")
            fuzzyCompare(first.transform[0].xScale, 0.6 + 0.4 * easeOutBack(p), 1e-6)
            tryCompare(first, "progress", 1, 8000)
            compare(first.transform[0].xScale, 1)

            s.sourceComponent = bigBlock
            const second = switcherChildren(s)[1]
            tryVerify(() => first.progress > 0.2 && first.progress < 0.8, 6000)
            // Going out: fade and size retrace the same curve, the scale eases in cubically.
            p = first.progress
            fuzzyCompare(first.opacity, easeOutCubic(p), 1e-6)
            fuzzyCompare(first.height, 30 * easeOutCubic(p), 1e-4)
            fuzzyCompare(first.transform[0].xScale, 0.6 + 0.4 * easeInCubic(p), 1e-6)
            const q = second.progress
            fuzzyCompare(second.transform[0].xScale, 0.6 + 0.4 * easeOutBack(q), 1e-6)

            // (Long animations: a busy machine may skip frames, and each check needs a window of
            // progress to land in.)
            // A child sent away half-way in keeps its incoming scale curve, so it does not jump.
            tryVerify(() => second.progress > 0.3 && second.progress < 0.9, 6000)
            const before = second.transform[0].xScale
            s.sourceComponent = block
            fuzzyCompare(second.transform[0].xScale, before, 1e-6)
        }

        function test_switcher_stacks_children_at_its_alignment() {
            Theme.reducedMotion = false
            const s = createTemporaryObject(switcher, host, {
                sourceComponent: block, duration: 4000, alignment: Qt.AlignRight | Qt.AlignBottom
            })
            const old = switcherChildren(s)[0]
            tryCompare(old, "progress", 1, 8000)
            s.sourceComponent = bigBlock
            const incoming = switcherChildren(s)[1]
            verify(s.children[s.children.length - 1] === incoming, "the incoming child is on top")
            compare(s.implicitWidth, 80, "the new child's width along the other axis counts at once")
            compare(s.implicitHeight, 30, "the old child still holds its height")
            compare(old.x, 40)
            compare(old.y, 0)
            tryVerify(() => incoming.height > 30 && old.height > 0, 6000)
            compare(s.implicitHeight, Math.max(old.height, incoming.height))
            compare(old.x, s.width - old.width)
            compare(old.y, s.height - old.height, "bottom-aligned")
            compare(incoming.y, s.height - incoming.height)

            s.alignment = Qt.AlignCenter
            compare(old.x, (s.width - old.width) / 2)
            compare(old.y, (s.height - old.height) / 2)

            // Along a horizontal axis the width changes and the child is clipped at the alignment.
            const h = createTemporaryObject(switcher, host, {
                sourceComponent: block, duration: 4000, axis: Qt.Horizontal, alignment: Qt.AlignLeft
            })
            const child = switcherChildren(h)[0]
            tryVerify(() => child.progress > 0.2 && child.progress < 0.8, 6000)
            compare(child.height, 30)
            verify(child.width > 0 && child.width < 40)
            verify(child.clip)
            compare(child.x, 0)
        }

        function test_message_body_and_busy_badge() {
            const b = createTemporaryObject(messageBody, host)
            const badgeItem = findChild(b, "messageBadge")
            const title = findChild(b, "messageTitle")
            compare(title.y - (badgeItem.y + badgeItem.height), 12)
            verify(!findChild(b, "messageText").visible)
            const busy = createTemporaryObject(busyBadge, host)
            compare(busy.width, 64)
            compare(busy.height, 64)
        }

        function test_button_themes_in_qml() {
            compare(Theme.buttonStyle("success").background, Qt.color("#16a34a"))
            compare(Theme.buttonStyle("tertiary").background, Qt.color("#dce2ff"))
            compare(Theme.buttonStyle("danger", "outlined").foreground, Qt.color("#991b1b"))
            verify(Theme.buttonStyle("danger", "outlined").background === undefined)
            compare(Theme.buttonSize("xs").minimumWidth, 64)
        }
    }
}
