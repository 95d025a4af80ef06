import QtQuick
import Brelo.Ui
import Brelo.App

// A form made of keyboard fields: text fields with label, hint, helper and error, a search
// bar, an expanding search, a dropdown, the quantity selector (count and weight) and the
// stepper, and the contact section.
Rectangle {
    width: 1000
    height: 860
    color: Theme.applicationBackground

    TextEditingController { id: name; text: "Ann Borg" }
    TextEditingController { id: empty }
    TextEditingController { id: query; text: "latte" }
    TextEditingController { id: qty; text: "2" }
    TextEditingController { id: weight; text: "1.234" }
    TextEditingController { id: covers; text: "4" }
    TextEditingController { id: email; text: "ann@" }
    TextEditingController { id: phone; text: "79 123 456" }

    Column {
        x: 24; y: 24
        width: 440
        spacing: 20
        PopupKeyboardFormField { width: parent.width; controller: name; labelText: "Name"; helperText: "As on the receipt" }
        PopupKeyboardFormField { width: parent.width; controller: empty; labelText: "Reference"; hintText: "Add a reference" }
        PopupKeyboardFormField {
            id: invalid
            width: parent.width; controller: empty; labelText: "VAT number"
            validator: text => text === "" ? "VAT number is required" : ""
            Component.onCompleted: validate()
        }
        PrimarySearchBar { width: parent.width; controller: query; hintText: "Search customers" }
        PrimarySearchBar { width: parent.width; controller: empty; hintText: "Search tables"; rounded: true }
        Row {
            spacing: 16
            ExpandingSearchField { isExpanded: false; tooltip: "Search" }
            ExpandingSearchField { isExpanded: true; barWidth: 260; hintText: "Search orders" }
        }
        SearchableDropdownField {
            width: parent.width
            label: "Cash drawer"
            hint: "Select a drawer"
            items: [{ name: "Main cash drawer" }, { name: "Bar drawer" }]
            value: items[0]
        }
        SearchableDropdownField { width: parent.width; label: "Location"; hint: "Select location"; isLoading: true }
    }
    Column {
        x: 500; y: 24
        width: 470
        spacing: 24
        QuantitySelector { controller: qty; rules.maxAbsoluteValue: 20 }
        QuantitySelector {
            width: 300
            controller: weight
            expand: true
            rules.soldByMeasure: true
            rules.precision: 3
            rules.unitType: "weight"
            rules.symbol: "kg"
        }
        QuantityStepper { controller: covers; min: 1; max: 100; caption: "covers · tap the number to type"; semanticLabel: "Covers" }
        ContactInfoSection {
            width: parent.width
            emailController: email
            phoneController: phone
            isEmailRequired: true
            Component.onCompleted: validate()
        }
    }
}
