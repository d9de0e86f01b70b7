<?xml version="1.0" encoding="UTF-8"?>
<!-- The verification comparison: per simulation, the total of every output
     series beside the totals of up to five reference files, differences in
     red. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ReportCommon.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/QuillabyReport">
    <html>
      <xsl:call-template name="page-head"><xsl:with-param name="title" select="'Verification Report'"/></xsl:call-template>
      <body>
        <xsl:call-template name="project-block"><xsl:with-param name="title" select="'Verification Report'"/></xsl:call-template>
        <xsl:apply-templates select="Simulations/Simulation"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Simulation">
    <xsl:variable name="titles" select="ComparisonTitles/*[@Width = '80pt']"/>
    <h2 style="color:#1f3f6f"><xsl:value-of select="@Name"/></h2>
    <p><xsl:value-of select="@StartDate"/> to <xsl:value-of select="@EndDate"/>
      <xsl:if test="string(@Comments) != ''"> — <i><xsl:value-of select="@Comments"/></i></xsl:if></p>
    <table border="1" cellspacing="0" cellpadding="3">
      <tr>
        <th>Output</th>
        <th>This run</th>
        <xsl:for-each select="$titles">
          <th><xsl:value-of select="@Name"/><br/><span style="color:#666666"><xsl:value-of select="@Date"/></span></th>
        </xsl:for-each>
      </tr>
      <xsl:for-each select="Outputs/Output">
        <xsl:variable name="output" select="."/>
        <tr>
          <td><xsl:value-of select="@Name"/></td>
          <td align="right"><xsl:value-of select="Base/@CheckSum"/></td>
          <xsl:for-each select="$titles">
            <xsl:variable name="cell" select="$output/*[local-name() = local-name(current())]"/>
            <td align="right" bgcolor="{$cell/@BackColor}">
              <font color="{$cell/@FontColor}"><xsl:value-of select="$cell/@CheckSum"/></font>
            </td>
          </xsl:for-each>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
