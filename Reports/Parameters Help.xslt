<?xml version="1.0" encoding="UTF-8"?>
<!-- The dynamic help report: the ticked simulations with their templates,
     the selected templates, or the selected parameters with their limits,
     descriptions and the engine code that uses them. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="ReportCommon.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/QuillabyReport">
    <html>
      <xsl:call-template name="page-head"><xsl:with-param name="title" select="'Help'"/></xsl:call-template>
      <body>
        <xsl:call-template name="project-block"><xsl:with-param name="title" select="'Help'"/></xsl:call-template>
        <xsl:apply-templates select="Simulations | Templates | Parameters | CodeSnippets"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Simulations">
    <xsl:if test="not(Simulation)"><p style="color:#666666">No simulation is ticked.</p></xsl:if>
    <xsl:for-each select="Simulation">
      <h2 style="color:#1f3f6f"><xsl:value-of select="@Name"/></h2>
      <xsl:apply-templates select="Template"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="Templates">
    <xsl:apply-templates select="Template"/>
  </xsl:template>

  <xsl:template match="Template">
    <h3 style="color:#1f3f6f"><xsl:value-of select="@Type"/><xsl:if test="@Type">: </xsl:if><xsl:value-of select="@Name"/></h3>
    <p style="color:#666666"><xsl:value-of select="@Filename"/></p>
    <xsl:if test="string(@Comments) != ''"><p><i><xsl:value-of select="@Comments"/></i></p></xsl:if>
    <xsl:if test="string(@href) != ''"><p><img src="{@href}"/></p></xsl:if>
    <table border="1" cellspacing="0" cellpadding="3" width="90%">
      <tr bgcolor="#dfe6ef"><th align="left">Parameter</th><th align="right">Value</th><th align="left">Units</th></tr>
      <xsl:for-each select="Parameter">
        <tr>
          <td><xsl:value-of select="Name"/></td>
          <td align="right"><xsl:value-of select="CurrentValue"/></td>
          <td><xsl:value-of select="Units"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Parameters">
    <xsl:for-each select="Parameter">
      <h2 style="color:#1f3f6f"><xsl:value-of select="Name"/></h2>
      <table border="0" cellspacing="0" cellpadding="2">
        <tr><td style="color:#666666">Current value</td><td><xsl:value-of select="CurrentValue"/><xsl:text> </xsl:text><xsl:value-of select="Units"/></td></tr>
        <xsl:if test="LowerLimit">
          <tr><td style="color:#666666">Limits</td><td><xsl:value-of select="LowerLimit"/> to <xsl:value-of select="UpperLimit"/></td></tr>
        </xsl:if>
        <tr><td style="color:#666666">Code name</td><td><tt><xsl:value-of select="CodeName"/></tt></td></tr>
      </table>
      <xsl:if test="string(Description) != ''"><p><xsl:value-of select="Description"/></p></xsl:if>
      <xsl:if test="string(Suggestions) != ''"><p><b>Suggestions: </b><xsl:value-of select="Suggestions"/></p></xsl:if>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="CodeSnippets">
    <xsl:if test="CodeSnippet[*]"><h2 style="color:#1f3f6f">Where the model uses them</h2></xsl:if>
    <xsl:for-each select="CodeSnippet[*]">
      <pre><xsl:for-each select="header"><xsl:value-of select="."/><xsl:text>&#10;</xsl:text></xsl:for-each><xsl:for-each select="br"><xsl:apply-templates select="*" mode="code"/><xsl:text>&#10;</xsl:text></xsl:for-each><xsl:value-of select="footer"/></pre>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="p" mode="code"><xsl:value-of select="."/></xsl:template>
  <xsl:template match="b" mode="code"><b><xsl:value-of select="."/></b></xsl:template>
  <xsl:template match="comment" mode="code"><span style="color:#2e7d32"><xsl:value-of select="."/></span></xsl:template>
</xsl:stylesheet>
